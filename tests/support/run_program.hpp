// Running a program of the suite as a user would: answers on standard input, in a directory of
// its own, with what it writes on the console and in its files read back afterwards.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/process.hpp"

namespace testing_support {

// A fresh directory under the system's temporary directory, removed afterwards.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  void write(std::string_view name, std::string_view content) const;
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

struct RunResult {
  std::string output;  // standard output: the console transcript
  std::string errors;  // standard error
  int status = -1;     // exit status (-1 when the program did not exit normally)
};

// Runs `command` in `directory` with `answers` as standard input (no terminal), an environment
// holding PATH, HOME and `environment`, and the given arguments, to its end.
RunResult run_program(std::string_view command, std::string_view answers,
                      const std::filesystem::path& directory,
                      const std::map<std::string, std::string>& environment = {},
                      const std::vector<std::string>& arguments = {});

// Runs a process as `launch` says to its end.
RunResult run(const Launch& launch);

// A program started with a pipe on its standard input that stays open until closed, for tests
// that act while it waits at a prompt (for example sending it SIGINT).
class RunningProgram {
 public:
  RunningProgram(std::string_view command, const std::filesystem::path& directory,
                 const std::map<std::string, std::string>& environment = {});

  void type(std::string_view text) { process_.type(text); }
  void close_input() { process_.close_input(); }
  // Waits until standard output holds `text` at least `count` times; false after `bound`.
  bool wait_for_output(std::string_view text, int count, std::chrono::milliseconds bound) {
    return process_.wait_for_output(text, count, bound);
  }
  std::string output() const { return process_.output(); }
  void send_signal(int signal_number) { process_.send_signal(signal_number); }
  // Waits for the end: the exit status (-1 when ended by a signal), nullopt after `bound`.
  std::optional<int> wait(std::chrono::milliseconds bound);
  Process& process() { return process_; }

 private:
  Process process_;
};

// The answers typed at a run's prompts, one a line, as standard input holds them.
std::string answers_text(const std::vector<std::string>& answers);

// Text with CR LF line ends from lines given without them.
std::string crlf_lines(std::initializer_list<std::string_view> lines);

}  // namespace testing_support
