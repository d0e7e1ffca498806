// A program at a pseudo-terminal, as a user at the keyboard has it: keys typed, what the screen
// is sent read back, and waits that end when the text expected has been shown.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// How a process ended: its exit status, or the signal that ended it.
struct Ending {
  bool by_signal = false;
  int code = -1;
  bool operator==(const Ending&) const = default;
};
Ending exited(int status);
Ending killed_by(int signal);
// "exit status N" or "signal NAME", as failure messages show an ending.
void PrintTo(const Ending& ending, std::ostream* out);

class Terminal {
 public:
  // Starts `command` (the first word a path) on a new 80 by 24 pseudo-terminal that is its
  // standard input, output and error and its controlling terminal, in `directory`, with an
  // environment of PATH, HOME, the sanitizer settings, TERM=dumb and `environment`.
  Terminal(const std::vector<std::string>& command, const std::filesystem::path& directory,
           const std::map<std::string, std::string>& environment = {});
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  // A program still running is killed.
  ~Terminal();

  // Waits until the terminal has been sent `text` after the end of the last text expected;
  // false after `timeout`.
  bool expect(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  void type(std::string_view keys);
  // Waits for the end, reading what the terminal is sent meanwhile; nullopt after `timeout`.
  std::optional<Ending> wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));

  // Everything the terminal has been sent, and what came after the last text expected.
  const std::string& shown() const { return shown_; }
  std::string shown_since_expected() const { return shown_.substr(matched_); }
  // The terminal's modes as the program sets them.
  termios modes() const;
  pid_t pid() const { return pid_; }

 private:
  void read_some(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  int master_ = -1;
  std::string slave_name_;
  std::string shown_;
  std::size_t matched_ = 0;
  std::optional<Ending> ending_;
};

}  // namespace testing_support
