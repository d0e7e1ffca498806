// A process that a test starts as a user or a script would: its standard input a text, a pipe the
// test types into or a pseudo-terminal; its standard output read back, cut off or sent to a
// device; its end told apart by exit status or signal. Every wait returns as soon as what it
// waits for happens (output read, the process ended), with a generous bound only so that a hang
// fails the test instead of stalling it.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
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

// The path of a program of the suite: "shapepc", "gencomp", "vuzedi", "matentry", "scorecut",
// "sizepca".
std::filesystem::path program_path(std::string_view command);

// The statuses of a child that could not start an unprivileged program (see Launch).
inline constexpr int kNoUserNobody = 99;
inline constexpr int kOutOfReach = 98;

inline constexpr std::chrono::milliseconds kHangBound = std::chrono::seconds(60);

struct Launch {
  // The program and its arguments. A first word without a slash is a program of the suite when
  // the build has one of that name, else a command found on PATH.
  std::vector<std::string> command;
  std::filesystem::path directory = ".";
  // Added to an environment of the caller's PATH, HOME and sanitizer settings.
  std::map<std::string, std::string> environment;

  enum class Input { text, pipe, terminal };
  // text: standard input is `input_text` (a file, so its end is the end of input); pipe: a pipe
  // the test types into until it closes it; terminal: an 80 by 24 pseudo-terminal that is its
  // standard input, output and error and its controlling terminal (with TERM=dumb).
  Input input = Input::text;
  std::string input_text;
  // Standard output: read back (empty), or this path opened for writing ("/dev/full").
  std::string output_path;
  // Standard output is a pipe whose reader has gone before the program starts.
  bool output_reader_gone = false;
  // A standard descriptor (0, 1 or 2) left closed in the program; -1 for none.
  int closed = -1;
  // A signal the program starts with ignored, as nohup leaves SIGHUP; 0 for none. Every other
  // signal starts with its default action, as a shell starts a program.
  int ignored = 0;
  // Run as the unprivileged user "nobody" when the test runs as root (for whom no folder is
  // read-only): the user is taken before the folder is entered, so that what nobody cannot reach
  // shows as status kOutOfReach; kNoUserNobody when the user cannot be taken.
  bool unprivileged = false;
};

class Process {
 public:
  explicit Process(const Launch& launch);
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  // A process still running is killed.
  ~Process();

  // Writes `text` to its standard input (the pipe or the terminal); false once nothing reads it.
  bool type(std::string_view text);
  void close_input();
  // The reader of standard output goes away.
  void close_output();
  // Waits until standard output, read so far, holds `text` `count` times; false after `bound`.
  bool wait_for_output(std::string_view text, int count = 1,
                       std::chrono::milliseconds bound = kHangBound);
  // Waits until the output after the end of the last text expected holds `text`, and moves that
  // end past it; false after `bound`.
  bool expect(std::string_view text, std::chrono::milliseconds bound = kHangBound);
  // Whether the process has ended by now, without waiting.
  bool ended();
  void send_signal(int signal);
  // Waits for the end, reading standard output meanwhile and to its end; nullopt after `bound`.
  // With `reading` false, standard output stays open but is no longer read.
  std::optional<Ending> wait(std::chrono::milliseconds bound = kHangBound, bool reading = true);

  // Standard output as read so far; at a terminal, everything the terminal was sent.
  const std::string& output() const { return output_; }
  std::string output_since_expected() const { return output_.substr(matched_); }
  std::string errors() const;
  // The terminal's modes as the program sets them.
  termios modes() const;
  pid_t pid() const { return pid_; }

 private:
  // Reads what standard output has, waiting for it at most until `deadline`; false when the
  // deadline passed first.
  bool read_output(std::chrono::steady_clock::time_point deadline);
  void reap(int wait_status);

  std::filesystem::path io_;  // a folder beside the run for its standard input, output and error
  pid_t pid_ = -1;
  int pid_fd_ = -1;
  int input_ = -1;
  int output_fd_ = -1;
  std::string terminal_name_;
  std::string output_;
  std::size_t matched_ = 0;
  std::optional<Ending> ending_;
};

// Waits until `condition` holds, looking every millisecond: for states that no event announces
// (what /proc shows of a process); false after `bound`.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds bound = kHangBound);

// Waits until process `pid` waits in a system call that `matches` (given its number and first
// argument as /proc/PID/syscall shows them); false after `bound`.
bool comes_to_wait_in(pid_t pid, const std::function<bool(long, const std::string&)>& matches,
                      std::chrono::milliseconds bound = kHangBound);

}  // namespace testing_support
