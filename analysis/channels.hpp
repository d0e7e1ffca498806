// The file numbers of an analysis run, and the channels its stages print on: the console and the
// report, either of which may be absent (a recorded run has no console, an in-process analysis
// neither).
#pragma once

#include <source_location>
#include <string_view>

#include "textio/number_format.hpp"
#include "textio/output_channel.hpp"

namespace analysis {

inline constexpr int kDataFile = 1;
inline constexpr int kCorrelationFile = 2;
inline constexpr int kSizeFreeFile = 2;  // the correlation-matrix file is closed by then
inline constexpr int kScoresFile = 3;
inline constexpr int kReportFile = 4;

// An output channel that may be absent: what is written to an absent one goes nowhere.
class Channel {
 public:
  using here = std::source_location;

  Channel() = default;
  explicit Channel(textio::OutputChannel* channel) : channel_(channel) {}

  void text(std::string_view item, here where = here::current()) const {
    if (channel_) channel_->text(item, where);
  }
  void number(float value, here where = here::current()) const {
    if (channel_) channel_->number(value, where);
  }
  void number(float value, textio::NumericTemplate pattern, here where = here::current()) const {
    if (channel_) channel_->number(value, pattern, where);
  }
  void end_line(here where = here::current()) const {
    if (channel_) channel_->end_line(where);
  }
  void line(std::string_view item = {}, here where = here::current()) const {
    if (channel_) channel_->line(item, where);
  }

  explicit operator bool() const { return channel_ != nullptr; }
  // The stream itself, for writers that lay out whole lines by its rules; null when absent.
  textio::OutputChannel* stream() const { return channel_; }

 private:
  textio::OutputChannel* channel_ = nullptr;
};

struct Channels {
  Channel console;
  Channel report;

  // A line of `blanks` blanks in the report, where the console gets an empty line.
  void spacer(int blanks, Channel::here where = Channel::here::current()) const;
  // The same line on the console, then in the report.
  void both(std::string_view line, Channel::here where = Channel::here::current()) const;
  // Two blanks and `value` in the free number format (or through `pattern`), on the console and
  // then in the report: an item of a row of numbers.
  void both_item(float value) const;
  void both_item(float value, textio::NumericTemplate pattern) const;
};

// The console and the report file (file number 4, which must be open) of a run at the console.
Channels console_and_report();

// The report file alone, for a run recorded without its console.
Channels report_only();

}  // namespace analysis
