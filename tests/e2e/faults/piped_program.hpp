// A program of the suite on pipes that the test holds: answers typed while it runs, the console
// read back or cut off, standard descriptors closed or sent to a device, and its end told apart
// by exit status or signal.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/terminal.hpp"

namespace faults {

// How the program is started.
struct Setup {
  // Standard output: a pipe the test reads, or this path opened for writing ("/dev/full").
  std::string output_path;
  // A standard descriptor (0, 1 or 2) left closed in the program; -1 for none.
  int closed = -1;
  // A signal the program starts with ignored, as nohup leaves SIGHUP; 0 for none.
  int ignored = 0;
};

class PipedProgram {
 public:
  PipedProgram(std::string_view command, const std::filesystem::path& directory,
               const Setup& setup = {});
  PipedProgram(const PipedProgram&) = delete;
  PipedProgram& operator=(const PipedProgram&) = delete;
  ~PipedProgram();

  // Writes `text` to its standard input; false once the program no longer reads it.
  bool type(std::string_view text);
  void close_input();
  // Waits until standard output, read so far, holds `text` `count` times; false after `timeout`.
  bool wait_for_output(std::string_view text, int count = 1,
                       std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // The reader of standard output goes away.
  void close_output();
  void send_signal(int signal);
  // Reads the rest of standard output and waits for the end; nullopt after `timeout`. With
  // `reading` false, standard output stays open but is no longer read.
  std::optional<testing_support::Ending> wait(
      std::chrono::milliseconds timeout = std::chrono::seconds(20), bool reading = true);

  const std::string& output() const { return output_; }
  std::string errors() const;
  pid_t pid() const { return pid_; }

 private:
  void read_some(int milliseconds);

  std::filesystem::path errors_path_;
  pid_t pid_ = -1;
  int input_ = -1;
  int output_fd_ = -1;
  std::string output_;
  std::optional<testing_support::Ending> ending_;
};

}  // namespace faults
