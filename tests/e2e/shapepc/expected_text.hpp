// Expected console, report and file text, built line by line. Literal text must match exactly;
// a computed number must have the layout of its format and lie within a tolerance of the value
// that the test computed independently, since the last digits of a power iteration in single
// precision are not known in closed form.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "textio/number_format.hpp"

namespace shapepc_test {

struct Piece {
  enum class Kind { literal, free, pattern, address, described } kind = Kind::literal;
  std::string text;  // literal text
  double value = 0;  // free and pattern numbers
  double tolerance = 0;
  int before = 0, after = 0;  // pattern numbers
  int blanks = 0;             // described lines: their leading blanks
};

using Line = std::vector<Piece>;

// Absolute tolerance for a computed value of this size.
inline double tolerance_for(double value) {
  return 2e-4 * std::fmax(1.0, std::fabs(value));
}

class Expected {
 public:
  // Line ends: "\n" for the console, "\r\n" for files.
  explicit Expected(std::string end = "\n") : end_(std::move(end)) {}

  Expected& text(std::string_view item) {
    Piece p;
    p.text = item;
    current_.push_back(p);
    return *this;
  }
  // A number known exactly, in the free number format.
  Expected& exact(float value) { return text(textio::free_format(value)); }
  // A computed number in the free number format.
  Expected& number(double value, double tolerance = -1) {
    Piece p;
    p.kind = Piece::Kind::free;
    p.value = value;
    p.tolerance = tolerance < 0 ? tolerance_for(value) : tolerance;
    current_.push_back(p);
    return *this;
  }
  // A computed number through a template of `before` and `after` digits.
  Expected& pattern(double value, int before, int after, double tolerance = -1) {
    Piece p;
    p.kind = Piece::Kind::pattern;
    p.value = value;
    p.tolerance = (tolerance < 0 ? tolerance_for(value) : tolerance) + 0.5 * std::pow(10, -after);
    p.before = before;
    p.after = after;
    current_.push_back(p);
    return *this;
  }
  Expected& address() {
    Piece p;
    p.kind = Piece::Kind::address;
    current_.push_back(p);
    return *this;
  }
  Expected& end() {
    lines_.push_back(current_);
    current_.clear();
    return *this;
  }
  Expected& line(std::string_view item = {}) {
    if (!item.empty()) text(item);
    return end();
  }
  // A line of our own wording: upper case, `blanks` leading blanks, then text.
  Expected& described(int blanks) {
    Piece p;
    p.kind = Piece::Kind::described;
    p.blanks = blanks;
    current_.push_back(p);
    return end();
  }
  Expected& spacer(int blanks) { return line(std::string(static_cast<std::size_t>(blanks), ' ')); }
  // A prompt that got its answer: "?", a blank, and the line end that stands in for the Enter.
  Expected& prompt(std::string_view literal) { return text(literal).text("? ").end(); }
  // A prompt still waiting when the answers ran out.
  Expected& unanswered(std::string_view literal) { return text(literal).text("? "); }
  // The fatal-error report after a prompt's line end.
  // The report begins with a line end: it closes an open line, or leaves an empty one.
  Expected& fatal(std::string_view message) {
    if (!current_.empty())
      end();
    else
      line();
    return text(message).text(" in module SHAPEPC  at address ").address().end();
  }

  const std::vector<Line>& lines() const { return lines_; }
  const std::string& line_end() const { return end_; }
  bool open_line() const { return !current_.empty(); }
  const Line& current() const { return current_; }

 private:
  std::string end_;
  std::vector<Line> lines_;
  Line current_;
};

namespace detail {

inline bool digit(char c) {
  return c >= '0' && c <= '9';
}

// The length of a free-format number at the start of `t` (sign position, digits in fixed or
// exponent notation without superfluous zeros, one trailing blank), or 0.
inline std::size_t free_length(std::string_view t) {
  if (t.empty() || (t[0] != ' ' && t[0] != '-')) return 0;
  std::size_t n = 1, first = 1;
  while (n < t.size() && digit(t[n])) ++n;
  const std::size_t int_digits = n - first;
  if (n < t.size() && t[n] == 'E') {  // d[.ddd]E+dd with a single leading digit
    if (int_digits != 1 || t[1] == '0') return 0;
  } else if (n < t.size() && t[n] == '.') {
    ++n;
    const std::size_t start = n;
    while (n < t.size() && digit(t[n])) ++n;
    if (n == start || t[n - 1] == '0') return 0;
    if (n < t.size() && t[n] == 'E') {
      if (int_digits != 1 || t[1] == '0') return 0;
    } else if (int_digits > 0 && t[1] == '0') {
      return 0;  // no "0" before the point
    }
  } else if (int_digits == 0 || (int_digits > 1 && t[1] == '0')) {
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
  if (n >= t.size() || t[n] != ' ') return 0;
  return n + 1;
}

// A template field: blanks, an optional sign, integer digits or a single 0, the point and
// exactly `after` decimals.
inline bool template_layout(std::string_view t, int after) {
  std::size_t n = 0;
  while (n < t.size() && t[n] == ' ') ++n;
  if (n < t.size() && t[n] == '-') ++n;
  const std::size_t start = n;
  while (n < t.size() && digit(t[n])) ++n;
  if (n == start || (n - start > 1 && t[start] == '0')) return false;
  if (n >= t.size() || t[n] != '.') return false;
  ++n;
  const std::size_t decimals = t.size() - n;
  for (; n < t.size(); ++n)
    if (!digit(t[n])) return false;
  return decimals == static_cast<std::size_t>(after);
}

// Matches one piece at `pos` of `line`; on success advances `pos`. `why` explains a failure.
inline bool match_piece(const Piece& piece, const std::string& line, std::size_t& pos,
                        std::string& why) {
  const std::string rest = line.substr(pos);
  switch (piece.kind) {
    case Piece::Kind::literal:
      if (rest.compare(0, piece.text.size(), piece.text) != 0) {
        why = "expected \"" + piece.text + "\"";
        return false;
      }
      pos += piece.text.size();
      return true;
    case Piece::Kind::address: {
      bool hex = rest.size() >= 9 && rest[4] == ':';
      for (std::size_t n = 0; hex && n < 9; ++n)
        hex = n == 4 || digit(rest[n]) || (rest[n] >= 'A' && rest[n] <= 'F');
      if (!hex) {
        why = "expected an address SSSS:LLLL";
        return false;
      }
      pos += 9;
      return true;
    }
    case Piece::Kind::described: {
      const std::string blanks(static_cast<std::size_t>(piece.blanks), ' ');
      if (rest.compare(0, blanks.size(), blanks) != 0 || rest.size() <= blanks.size() ||
          rest[blanks.size()] == ' ') {
        why = "expected a line with " + std::to_string(piece.blanks) + " leading blanks";
        return false;
      }
      for (char c : rest) {
        if (c >= 'a' && c <= 'z') {
          why = "expected an upper-case line";
          return false;
        }
      }
      pos = line.size();
      return true;
    }
    case Piece::Kind::free: {
      // Sign position, digits in fixed or exponent notation without trailing zeros, one blank.
      const std::size_t length = free_length(rest);
      if (length == 0) {
        why =
            "expected a number in the free format near " + textio::free_format(float(piece.value));
        return false;
      }
      const std::string token = rest.substr(0, length);
      const double value =
          std::strtod((token[0] == '-' ? token : token.substr(1)).c_str(), nullptr);
      if (!(std::fabs(value - piece.value) <= piece.tolerance)) {
        why = "number \"" + token + "\" is not within " + std::to_string(piece.tolerance) + " of " +
              std::to_string(piece.value);
        return false;
      }
      pos += token.size();
      return true;
    }
    case Piece::Kind::pattern: {
      const auto width = static_cast<std::size_t>(piece.before + 1 + piece.after);
      const std::string token = rest.substr(0, width);
      if (token.size() != width || !template_layout(token, piece.after)) {
        why = "expected a " + std::to_string(width) + "-character template field near " +
              std::to_string(piece.value);
        return false;
      }
      const double value = std::strtod(token.c_str(), nullptr);
      if (!(std::fabs(value - piece.value) <= piece.tolerance)) {
        why = "field \"" + token + "\" is not within " + std::to_string(piece.tolerance) + " of " +
              std::to_string(piece.value);
        return false;
      }
      pos += width;
      return true;
    }
  }
  return false;
}

inline std::string show(const Line& line) {
  std::string text;
  for (const Piece& p : line) {
    switch (p.kind) {
      case Piece::Kind::literal:
        text += p.text;
        break;
      case Piece::Kind::free:
        text += textio::free_format(float(p.value));
        break;
      case Piece::Kind::pattern:
        text += "[" + std::to_string(p.value) + "]";
        break;
      case Piece::Kind::address:
        text += "SSSS:LLLL";
        break;
      case Piece::Kind::described:
        text += std::string(static_cast<std::size_t>(p.blanks), ' ') + "<OUR OWN WORDING>";
        break;
    }
  }
  return text;
}

}  // namespace detail

// Compares `actual` with `expected` line by line; an open last line (a prompt still waiting)
// must be the very end of the text.
inline ::testing::AssertionResult matches(const std::string& actual, const Expected& expected) {
  const std::string& end = expected.line_end();
  std::size_t at = 0;
  auto all = expected.lines();
  if (expected.open_line()) all.push_back(expected.current());
  for (std::size_t n = 0; n < all.size(); ++n) {
    const bool last_open = expected.open_line() && n + 1 == all.size();
    std::size_t stop = last_open ? actual.size() : actual.find(end, at);
    if (stop == std::string::npos) {
      return ::testing::AssertionFailure()
             << "text ends before line " << n + 1 << ": " << detail::show(all[n]);
    }
    const std::string line = actual.substr(at, stop - at);
    std::size_t pos = 0;
    std::string why;
    for (const Piece& piece : all[n]) {
      if (!detail::match_piece(piece, line, pos, why)) break;
    }
    if (why.empty() && pos != line.size()) why = "unexpected text at the end";
    if (!why.empty()) {
      return ::testing::AssertionFailure()
             << "line " << n + 1 << ", column " << pos + 1 << ": " << why << "\n  expected: \""
             << detail::show(all[n]) << "\"\n  actual:   \"" << line << "\"";
    }
    at = last_open ? actual.size() : stop + end.size();
  }
  if (at != actual.size()) {
    return ::testing::AssertionFailure()
           << "unexpected text after the last line: \"" << actual.substr(at, 200) << "\"";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace shapepc_test
