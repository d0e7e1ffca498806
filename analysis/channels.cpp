// The lines that go to the report alone, or to the console and the report alike.
#include "analysis/channels.hpp"

#include <string>

#include "textio/console.hpp"
#include "textio/files.hpp"

namespace analysis {

void Channels::spacer(int blanks, Channel::here where) const {
  // `blanks` must not be negative, since the cast would turn it into an enormous length.
  report.line(std::string(static_cast<std::size_t>(blanks), ' '), where);
}

void Channels::both(std::string_view line, Channel::here where) const {
  console.line(line, where);
  report.line(line, where);
}

void Channels::both_item(float value) const {
  // The list holds copies of the channels, but a channel is only a pointer, so the items reach the
  // same streams, and an absent channel is skipped.
  for (const Channel& channel : {console, report}) {
    channel.text("  ");
    channel.number(value);
  }
}

void Channels::both_item(float value, textio::NumericTemplate pattern) const {
  for (const Channel& channel : {console, report}) {
    channel.text("  ");
    channel.number(value, pattern);
  }
}

Channels console_and_report() {
  return {Channel(&textio::console()), Channel(&textio::output_file(kReportFile))};
}

Channels report_only() {
  // The default console channel holds null, so the stages can print to it without a check of their
  // own.
  return {Channel(), Channel(&textio::output_file(kReportFile))};
}

}  // namespace analysis
