// The lines that go to the report alone, or to the console and the report alike.
#include "analysis/channels.hpp"

#include <string>

namespace analysis {

void spacer(int blanks) {
  report().line(std::string(static_cast<std::size_t>(blanks), ' '));
}

void both(std::string_view line) {
  screen().line(line);
  report().line(line);
}

void both_item(float value) {
  for (auto* channel : {&screen(), &report()}) {
    channel->text("  ");
    channel->number(value);
  }
}

void both_item(float value, textio::NumericTemplate pattern) {
  for (auto* channel : {&screen(), &report()}) {
    channel->text("  ");
    channel->number(value, pattern);
  }
}

}  // namespace analysis
