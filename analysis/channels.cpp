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

}  // namespace analysis
