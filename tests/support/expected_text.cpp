// Expected console and file text: building it, writing it out, and matching a program's text.
#include "tests/support/expected_text.hpp"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace testing_support {

namespace {

using Piece = Expected::Piece;
using Kind = Piece::Kind;

// Builds expected text as a list of pieces and compares a program's output with it. The builder
// methods append pieces; Matcher then walks the output once, keeping its offset and console column
// in step, and stops at the first piece that does not match. Text known exactly is compared
// character by character, while computed numbers are checked for layout first and for value
// second. The same placement helpers serve both the matching and the writing out in str(), so the
// two agree on where an item moves to a new line.
constexpr std::size_t kConsoleWidth = 80;

bool digit(char c) {
  return c >= '0' && c <= '9';
}

bool upper_hex(char c) {
  return digit(c) || (c >= 'A' && c <= 'F');
}

std::string_view line_end(Medium medium) {
  return medium == Medium::console ? "\n" : "\r\n";
}

// The console's placement rule: an item of `length` characters that does not fit the rest of
// the line, on a line already begun, goes to a new line.
bool moved(Medium medium, std::size_t column, std::size_t length) {
  // On the console the column stays below 80 because advance() reduces it, so the subtraction
  // cannot wrap. At column 78 two places are left, and a three-character item moves.
  return medium == Medium::console && column != 0 && length > kConsoleWidth - column;
}

// An item that ends exactly at column 80 leaves column 0, so the next one counts as starting a
// fresh line and is not moved.
std::size_t advance(Medium medium, std::size_t column, std::size_t length) {
  return medium == Medium::console ? (column + length) % kConsoleWidth : column + length;
}

// The length of a free-format number at the start of `t` (sign position, digits in fixed or
// exponent notation without superfluous zeros, one trailing blank), or 0.
std::size_t free_length(std::string_view t) {
  if (t.empty() || (t[0] != ' ' && t[0] != '-')) return 0;
  std::size_t n = 1;
  while (n < t.size() && digit(t[n])) ++n;
  const std::size_t int_digits = n - 1;
  if (n < t.size() && t[n] == 'E') {  // d[.ddd]E+dd with a single leading digit
    // Exponent form needs exactly one nonzero digit before the E or the point: " 1.5E+07 " has
    // length 9, while " 15E+06 " gives 0.
    if (int_digits != 1 || t[1] == '0') return 0;
  } else if (n < t.size() && t[n] == '.') {
    ++n;
    const std::size_t start = n;
    while (n < t.size() && digit(t[n])) ++n;
    // A point must be followed by digits that do not end in zero, so " 1.50 " is refused.
    if (n == start || t[n - 1] == '0') return 0;
    if (n < t.size() && t[n] == 'E') {
      if (int_digits != 1 || t[1] == '0') return 0;
    } else if (int_digits > 0 && t[1] == '0') {
      return 0;  // no "0" before the point
    }
  } else if (int_digits == 0 || (int_digits > 1 && t[1] == '0')) {
    // A lone 0 passes as an integer; no digits at all, or a leading zero as in " 07 ", does not.
    return 0;
  }
  if (n < t.size() && t[n] == 'E') {
    ++n;
    if (n >= t.size() || (t[n] != '+' && t[n] != '-')) return 0;
    ++n;
    const std::size_t start = n;
    while (n < t.size() && digit(t[n])) ++n;
    if (n - start < 2) return 0;
  }
  // The trailing blank belongs to the number and counts in its length, which decides whether it
  // fits the line.
  if (n >= t.size() || t[n] != ' ') return 0;
  return n + 1;
}

// A template field: blanks, an optional sign, integer digits or a single 0, the point and
// exactly `after` decimals.
bool template_layout(std::string_view t, int after) {
  std::size_t n = 0;
  while (n < t.size() && t[n] == ' ') ++n;
  if (n < t.size() && t[n] == '-') ++n;
  const std::size_t start = n;
  while (n < t.size() && digit(t[n])) ++n;
  // Unlike the free format, a template needs a digit before the point: "0.5000" passes, ".5000"
  // and "00.5000" do not.
  if (n == start || (n - start > 1 && t[start] == '0')) return false;
  if (n >= t.size() || t[n] != '.') return false;
  ++n;
  const std::size_t decimals = t.size() - n;
  for (; n < t.size(); ++n) {
    if (!digit(t[n])) return false;
  }
  return decimals == static_cast<std::size_t>(after);
}

// The copy supplies the terminating null that strtod needs and a string_view does not promise.
double value_of(std::string_view token) {
  return std::strtod(std::string(token).c_str(), nullptr);
}

bool near(double value, const Piece& piece) {
  return std::fabs(value - piece.value) <= piece.tolerance;
}

// Used for messages only: a computed number is shown by its expected value, not by what the
// program printed.
std::string shown(const Piece& piece) {
  switch (piece.kind) {
    case Kind::literal:
      return piece.text;
    case Kind::free:
      return textio::free_format(static_cast<float>(piece.value));
    case Kind::pattern:
      return "[" + std::to_string(piece.value) + "]";
    case Kind::address:
      return "SSSS:LLLL";
    case Kind::described:
      return std::string(static_cast<std::size_t>(piece.blanks), ' ') + "<OUR OWN WORDING>";
    case Kind::end:
      return {};
  }
  return {};
}

// Walks the actual text piece by piece, as the program wrote it.
class Matcher {
 public:
  // Keeps references to both arguments, so they must outlive the matcher.
  Matcher(const std::string& actual, const Expected& expected)
      : actual_(actual), expected_(expected), end_(line_end(expected.medium())) {}

  ::testing::AssertionResult run() {
    const auto& pieces = expected_.pieces();
    for (std::size_t n = 0; n < pieces.size(); ++n) {
      if (!match(pieces[n])) return failure(n);
      // Remembers where the current line's pieces begin, so that failure() can show the whole
      // expected line.
      if (pieces[n].kind == Kind::end) line_start_ = n + 1;
    }
    if (at_ != actual_.size()) {
      why_ = "unexpected text after the end: \"" + actual_.substr(at_, 200) + "\"";
      return failure(pieces.size());
    }
    return ::testing::AssertionSuccess();
  }

 private:
  std::string_view rest() const { return std::string_view(actual_).substr(at_); }

  void take(std::size_t length) {
    at_ += length;
    column_ = advance(expected_.medium(), column_, length);
  }

  // The line end that the placement rule puts before an item that does not fit.
  void take_move() {
    at_ += 1;
    column_ = 0;
    ++line_;
  }

  bool match(const Piece& piece) {
    switch (piece.kind) {
      case Kind::literal:
        return literal(piece);
      case Kind::free:
        return free(piece);
      case Kind::pattern:
        return pattern(piece);
      case Kind::address:
        return address();
      case Kind::described:
        return described(piece);
      case Kind::end:
        if (!rest().starts_with(end_)) {
          why_ = "expected the line end";
          return false;
        }
        at_ += end_.size();
        column_ = 0;
        ++line_;
        return true;
    }
    return false;
  }

  bool literal(const Piece& piece) {
    // Only placed pieces may move; template numbers are literals too, but are not placed and must
    // follow on the same line.
    if (piece.placed && moved(expected_.medium(), column_, piece.text.size())) {
      if (!rest().starts_with('\n')) {
        why_ = "expected \"" + piece.text + "\" moved to a new line";
        return false;
      }
      take_move();
    }
    if (!rest().starts_with(piece.text)) {
      why_ = "expected \"" + piece.text + "\"";
      return false;
    }
    take(piece.text.size());
    return true;
  }

  // The width of a computed free-format number is known only from the text, so whether it had
  // to move is decided from the length found.
  bool free(const Piece& piece) {
    const bool was_moved =
        expected_.medium() == Medium::console && column_ != 0 && rest().starts_with('\n');
    // Saved before take_move() resets it, because the check below needs the column at which the
    // program made its choice.
    const std::size_t column = column_;
    if (was_moved) take_move();
    const std::size_t length = free_length(rest());
    if (length == 0) {
      why_ = "expected a number in the free format near " + shown(piece);
      return false;
    }
    // Both mistakes are caught: " 1.5 " takes 5 characters, so it must stay at column 75 and must
    // move at column 76.
    if (was_moved != moved(expected_.medium(), column, length)) {
      why_ = was_moved ? "a number that fits was moved to a new line"
                       : "a number that does not fit was not moved to a new line";
      return false;
    }
    const std::string_view token = rest().substr(0, length);
    if (!near(value_of(token[0] == '-' ? token : token.substr(1)), piece)) {
      why_ = "number \"" + std::string(token) + "\" is not within " +
             std::to_string(piece.tolerance) + " of " + std::to_string(piece.value);
      return false;
    }
    take(length);
    return true;
  }

  bool pattern(const Piece& piece) {
    const auto width = static_cast<std::size_t>(piece.before + 1 + piece.after);
    const std::string_view token = rest().substr(0, width);
    // substr() returns fewer characters near the end of the text, so the size is checked before
    // the layout.
    if (token.size() != width || !template_layout(token, piece.after)) {
      why_ = "expected a " + std::to_string(width) + "-character template field near " +
             std::to_string(piece.value);
      return false;
    }
    if (!near(value_of(token), piece)) {
      why_ = "field \"" + std::string(token) + "\" is not within " +
             std::to_string(piece.tolerance) + " of " + std::to_string(piece.value);
      return false;
    }
    take(width);
    return true;
  }

  bool address() {
    const std::string_view t = rest();
    // The length test comes first and guards the access to t[4] and the loop over nine characters.
    bool hex = t.size() >= 9 && t[4] == ':';
    for (std::size_t n = 0; hex && n < 9; ++n) hex = n == 4 || upper_hex(t[n]);
    if (!hex) {
      why_ = "expected an address SSSS:LLLL";
      return false;
    }
    take(9);
    return true;
  }

  bool described(const Piece& piece) {
    const std::string_view t = rest();
    // Without a line end the rest of the text is taken as the line, and the end piece that follows
    // then reports what is lacking.
    const std::string_view line = t.substr(0, std::min(t.find(end_), t.size()));
    const auto blanks = static_cast<std::size_t>(piece.blanks);
    // The leading blanks must match exactly, and a line of blanks alone is refused.
    if (line.size() <= blanks || line.find_first_not_of(' ') != blanks) {
      why_ = "expected a line with " + std::to_string(piece.blanks) + " leading blanks";
      return false;
    }
    for (char c : line) {
      if (c >= 'a' && c <= 'z') {
        why_ = "expected an upper-case line";
        return false;
      }
    }
    // A line that would reach column 80 exactly is refused as well: from column 0, 79 characters
    // pass and 80 do not.
    if (expected_.medium() == Medium::console && column_ + line.size() >= kConsoleWidth) {
      why_ = "expected a line that fits the console";
      return false;
    }
    take(line.size());
    return true;
  }

  ::testing::AssertionResult failure(std::size_t piece) const {
    std::string expected_line;
    const auto& pieces = expected_.pieces();
    for (std::size_t n = line_start_; n < pieces.size() && pieces[n].kind != Kind::end; ++n) {
      expected_line += shown(pieces[n]);
    }
    // The search starts one character back, so that right after a line end the new line is shown
    // and not the one just finished.
    const std::size_t begin = actual_.rfind('\n', at_ == 0 ? 0 : at_ - 1);
    const std::size_t from = begin == std::string::npos || at_ == 0 ? 0 : begin + 1;
    const std::string actual_line = actual_.substr(from, actual_.find('\n', from) - from);
    return ::testing::AssertionFailure()
           << "line " << line_ + 1 << ", column " << at_ - from + 1 << " (piece " << piece + 1
           << "): " << why_ << "\n  expected: \"" << expected_line << "\"\n  actual:   \""
           << actual_line << "\"";
  }

  const std::string& actual_;
  const Expected& expected_;
  std::string_view end_;
  // line_ also counts the line ends made by moved items, so it follows the actual text and not the
  // end pieces.
  std::size_t at_ = 0, column_ = 0, line_ = 0, line_start_ = 0;
  std::string why_;
};

}  // namespace

// Relative above 1 and absolute below it: 1.5 allows 0.0003, and 0.01 still allows 0.0002.
double tolerance_for(double value) {
  return 2e-4 * std::fmax(1.0, std::fabs(value));
}

// An empty item adds no piece, so line() without an argument gives just a line end.
Expected& Expected::text(std::string_view item) {
  if (item.empty()) return *this;
  Piece p;
  p.text = item;
  p.placed = true;
  pieces_.push_back(p);
  return *this;
}

// Stored as a literal with placed left false, which is what keeps it from moving.
Expected& Expected::exact(float value, textio::NumericTemplate pattern) {
  Piece p;
  p.text = textio::template_format(value, pattern);
  pieces_.push_back(p);
  return *this;
}

// A negative tolerance, the default, asks for tolerance_for(value); zero demands the exact value.
Expected& Expected::number(double value, double tolerance) {
  Piece p;
  p.kind = Kind::free;
  p.value = value;
  p.tolerance = tolerance < 0 ? tolerance_for(value) : tolerance;
  pieces_.push_back(p);
  return *this;
}

Expected& Expected::pattern(double value, int before, int after, double tolerance) {
  Piece p;
  p.kind = Kind::pattern;
  p.value = value;
  // The field rounds to `after` decimals on top of the computation's own error.
  p.tolerance = (tolerance < 0 ? tolerance_for(value) : tolerance) + 0.5 * std::pow(10, -after);
  p.before = before;
  p.after = after;
  pieces_.push_back(p);
  return *this;
}

Expected& Expected::address() {
  Piece p;
  p.kind = Kind::address;
  pieces_.push_back(p);
  return *this;
}

Expected& Expected::end() {
  Piece p;
  p.kind = Kind::end;
  pieces_.push_back(p);
  return *this;
}

// Adds the line end itself, so callers must not add another.
Expected& Expected::described(int blanks) {
  Piece p;
  p.kind = Kind::described;
  p.blanks = blanks;
  pieces_.push_back(p);
  return end();
}

Expected& Expected::fatal(std::string_view message, std::string_view program) {
  std::string name(program);
  // Pads a short name with blanks and also cuts a longer one to eight characters.
  name.resize(8, ' ');
  // The message and the words after it are separate items, so the console may break the line
  // between them.
  return end().text(message).text(" in module " + name + " at address ").address().end();
}

std::string Expected::str() const {
  std::string out;
  std::size_t column = 0;
  for (const Piece& piece : pieces_) {
    if (piece.kind == Kind::end) {
      out += line_end(medium_);
      column = 0;
      continue;
    }
    // Computed numbers, addresses and described lines have no single exact text, so asking for one
    // throws.
    if (piece.kind != Kind::literal) {
      throw std::logic_error("the text holds a piece that is not known exactly: " + shown(piece));
    }
    if (piece.placed && moved(medium_, column, piece.text.size())) {
      out += '\n';
      column = 0;
    }
    out += piece.text;
    column = advance(medium_, column, piece.text.size());
  }
  return out;
}

::testing::AssertionResult matches(const std::string& actual, const Expected& expected) {
  return Matcher(actual, expected).run();
}

// The answer goes only to the list of inputs; the screen gets the prompt and a line end, without
// the typed text.
Dialogue& Dialogue::ask(std::string_view prompt, std::string_view answer) {
  screen.prompt(prompt);
  answers.emplace_back(answer);
  return *this;
}

Dialogue& Dialogue::both(std::string_view line) {
  screen.line(line);
  report.line(line);
  return *this;
}

}  // namespace testing_support
