// Expected console and file text, built item by item as the programs write it, and its check.
// The console ends lines with LF and moves a text or free-format item that does not fit the rest
// of its 80 columns to a new line (the column counted modulo 80); a disk file has no width and
// ends lines with CR LF. A number known exactly is written as the program writes it; a computed
// number must have the layout of its format and lie within a tolerance of the test's own value.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "textio/number_format.hpp"

namespace testing_support {

enum class Medium { console, file };

// Absolute tolerance for a computed value of this size.
double tolerance_for(double value);

class Expected {
 public:
  struct Piece {
    enum class Kind { literal, free, pattern, address, described, end } kind = Kind::literal;
    std::string text;     // literal text
    bool placed = false;  // moved to a new line on the console when it does not fit
    double value = 0;     // computed numbers
    double tolerance = 0;
    int before = 0, after = 0;  // template digits of a computed number
    int blanks = 0;             // described lines: their leading blanks
  };

  explicit Expected(Medium medium = Medium::console) : medium_(medium) {}

  // A text item: placed on the console.
  Expected& text(std::string_view item);
  // A number known exactly, in the free number format: placed like a text.
  Expected& exact(float value) { return text(textio::free_format(value)); }
  // A number known exactly, through a template: never moved.
  Expected& exact(float value, textio::NumericTemplate pattern);
  // A computed number in the free number format.
  Expected& number(double value, double tolerance = -1);
  // A computed number through a template of `before` and `after` digits.
  Expected& pattern(double value, int before, int after, double tolerance = -1);
  // The location of a fatal error, SSSS:LLLL in upper-case hexadecimal digits.
  Expected& address();
  Expected& end();
  Expected& line(std::string_view item = {}) { return text(item).end(); }
  // A whole line of our own wording: upper case, `blanks` leading blanks, then text.
  Expected& described(int blanks);
  Expected& spacer(int blanks) { return line(std::string(static_cast<std::size_t>(blanks), ' ')); }
  // A prompt that got its answer: "?", a blank, and the line end that stands in for the Enter
  // when input is not a terminal.
  Expected& prompt(std::string_view literal) { return text(std::string(literal) + "? ").end(); }
  // A prompt still waiting when the answers ran out.
  Expected& unanswered(std::string_view literal) { return text(std::string(literal) + "? "); }
  // The fatal-error report: a line end (closing an open line, or leaving an empty one), then
  // "<message> in module <program padded to eight> at address SSSS:LLLL" and its line end.
  Expected& fatal(std::string_view message, std::string_view program);

  // The whole text; only when every piece is known exactly.
  std::string str() const;

  Medium medium() const { return medium_; }
  const std::vector<Piece>& pieces() const { return pieces_; }

 private:
  Medium medium_;
  std::vector<Piece> pieces_;
};

// Compares `actual` with `expected` from its first character to its last.
::testing::AssertionResult matches(const std::string& actual, const Expected& expected);

// The answers of a run and the console and report they lead to, built together in the order of
// the dialogue.
struct Dialogue {
  std::vector<std::string> answers;
  Expected screen{Medium::console};
  Expected report{Medium::file};

  // A prompt and the answer typed at it.
  Dialogue& ask(std::string_view prompt, std::string_view answer);
  // A line on the console, then the same in the report.
  Dialogue& both(std::string_view line);
};

}  // namespace testing_support
