// A program at a pseudo-terminal, as a user at the keyboard has it: keys typed, what the screen
// is sent read back, and waits that end when the text expected has been shown.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace testing_support {

class Terminal : public Process {
 public:
  // Starts `command` on a new 80 by 24 pseudo-terminal that is its standard input, output and
  // error and its controlling terminal, in `directory`, with TERM=dumb and `environment`.
  Terminal(const std::vector<std::string>& command, const std::filesystem::path& directory,
           const std::map<std::string, std::string>& environment = {});

  // Everything the terminal has been sent, and what came after the last text expected.
  const std::string& shown() const { return output(); }
  std::string shown_since_expected() const { return output_since_expected(); }
};

}  // namespace testing_support
