// A process whose standard input, output and error are a pseudo-terminal.
#include "tests/support/terminal.hpp"

namespace testing_support {

namespace {
// Built in a function because the base class needs a complete Launch in the initializer list.
// Process starts the program there, so it is already under way when the Terminal constructor's own
// body begins.
Launch at_a_terminal(const std::vector<std::string>& command,
                     const std::filesystem::path& directory,
                     const std::map<std::string, std::string>& environment) {
  Launch launch;
  launch.command = command;
  launch.directory = directory;
  launch.environment = environment;
  launch.input = Launch::Input::terminal;
  return launch;
}
}  // namespace

Terminal::Terminal(const std::vector<std::string>& command, const std::filesystem::path& directory,
                   const std::map<std::string, std::string>& environment)
    : Process(at_a_terminal(command, directory, environment)) {}

}  // namespace testing_support
