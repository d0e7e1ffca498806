// Expected console and report text of a run, built item by item as the programs write them: the
// console moves a text or free-format item that does not fit the rest of its 80 columns to a new
// line and ends lines with LF; a disk file has no width and ends lines with CR LF.
#pragma once

#include <string>
#include <string_view>

#include "textio/number_format.hpp"

namespace gencomp_e2e {

class Channel {
 public:
  explicit Channel(bool console) : console_(console) {}

  Channel& text(std::string_view item) {
    place(item.size());
    put(item);
    return *this;
  }
  Channel& number(float value) { return text(textio::free_format(value)); }
  Channel& number(float value, textio::NumericTemplate pattern) {
    put(textio::template_format(value, pattern));
    return *this;
  }
  Channel& end() {
    text_ += console_ ? "\n" : "\r\n";
    column_ = 0;
    return *this;
  }
  Channel& line(std::string_view item = {}) { return text(item).end(); }
  Channel& spacer(int blanks) { return line(std::string(static_cast<std::size_t>(blanks), ' ')); }
  // A prompt that got its answer; without a terminal the answer leaves just its line end.
  Channel& prompt(std::string_view literal) { return text(std::string(literal) + "? ").end(); }

  const std::string& str() const { return text_; }

 private:
  void place(std::size_t length) {
    if (!console_ || column_ == 0) return;
    if (length > static_cast<std::size_t>(80 - column_)) end();
  }
  void put(std::string_view chars) {
    text_ += chars;
    if (console_) column_ = static_cast<int>((column_ + chars.size()) % 80);
  }

  bool console_;
  std::string text_;
  int column_ = 0;
};

// The console and the report of one run, side by side.
struct Expected {
  Channel screen{true};
  Channel report{false};

  // The same line on the console, then in the report.
  void both(std::string_view line) {
    screen.line(line);
    report.line(line);
  }
};

}  // namespace gencomp_e2e
