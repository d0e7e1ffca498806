// Running a program of the suite as a user would: answers on standard input, in a directory of
// its own, with what it writes on the console and in its files read back afterwards.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The path of a program of the suite: "shapepc", "gencomp", "vuzedi", "matentry", "scorecut".
std::filesystem::path program_path(std::string_view command);

// Runs `command` in `directory` with `answers` as standard input (no terminal), an environment
// holding PATH, HOME and `environment`, and the given arguments.
RunResult run_program(std::string_view command, std::string_view answers,
                      const std::filesystem::path& directory,
                      const std::map<std::string, std::string>& environment = {},
                      const std::vector<std::string>& arguments = {});

// A program started with a pipe on its standard input that stays open until closed, for tests
// that act while it waits at a prompt (for example sending it SIGINT).
class RunningProgram {
 public:
  RunningProgram(std::string_view command, const std::filesystem::path& directory,
                 const std::map<std::string, std::string>& environment = {});
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  // A program still running is killed.
  ~RunningProgram();

  // Writes `text` to its standard input.
  void type(std::string_view text);
  void close_input();
  // Waits until standard output holds `text` at least `count` times; false after `timeout`.
  bool wait_for_output(std::string_view text, int count, std::chrono::milliseconds timeout);
  std::string output() const;
  void send_signal(int signal_number);
  // Waits for the end: the exit status (-1 when ended by a signal), nullopt after `timeout`.
  std::optional<int> wait(std::chrono::milliseconds timeout);

 private:
  TempDir io_;
  pid_t pid_ = -1;
  int input_ = -1;
  std::optional<int> status_;
};

// The answers typed at a run's prompts, one a line, as standard input holds them.
std::string answers_text(const std::vector<std::string>& answers);

// Text with CR LF line ends from lines given without them.
std::string crlf_lines(std::initializer_list<std::string_view> lines);

}  // namespace testing_support
