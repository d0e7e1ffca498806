// The one way the tests start a process: fork, the descriptors and signals set up as asked,
// exec; then poll(2) on its output and on a pidfd of it, so that a wait ends at the event itself.
#include "tests/support/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

Ending exited(int status) {
  return {false, status};
}

Ending killed_by(int signal) {
  return {true, signal};
}

void PrintTo(const Ending& ending, std::ostream* out) {
  if (ending.by_signal) {
    *out << "signal " << ::strsignal(ending.code);
  } else {
    *out << "exit status " << ending.code;
  }
}

fs::path program_path(std::string_view command) {
  return fs::path(SIZEPCA_BIN_DIR) / command;
}

namespace {

// Builds the environment from nothing, so a caller's variable not named here doesn't reach the
// program. Later layers overwrite earlier ones in the map: a TERM in `launch.environment` replaces
// "dumb", and each name comes out once.
std::vector<std::string> environment_strings(const Launch& launch) {
  std::map<std::string, std::string> all;
  if (launch.input == Launch::Input::terminal) all["TERM"] = "dumb";
  for (const char* name : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) all[name] = value;
  }
  for (const auto& [name, value] : launch.environment) all[name] = value;
  std::vector<std::string> strings;
  for (const auto& [name, value] : all) strings.push_back(name + "=" + value);
  return strings;
}

// The result borrows the characters of `strings`, which must stay alive and unchanged until exec.
// The closing null is how execve finds the end of the array.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

fs::path fresh_folder() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (;;) {
    fs::path path = fs::temp_directory_path() / ("sizepca-process-" + std::to_string(random()));
    // create_directory returns false when the name is already there, so a clash draws another name
    // and a folder is never shared; other failures throw.
    if (fs::create_directory(path)) return path;
  }
}

void write_file(const fs::path& path, std::string_view content) {
  std::ofstream file(path, std::ios::binary);
  file << content;
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::size_t count_of(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  // Stepping on by one character counts overlapping matches: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Clamped at zero because poll takes a negative timeout as "wait for ever"; a deadline already
// past turns into a look without waiting.
int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// In the child: the signals as a shell leaves them, the user, the folder, then the program.
[[noreturn]] void start_program(const Launch& launch, const std::string& directory,
                                std::vector<char*>& argv, std::vector<char*>& envp) {
  // Ignored signals and the blocked mask both survive exec, so whatever the test runner had set
  // would otherwise reach the program.
  for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCHLD}) {
    ::signal(signal, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Has to follow the loop above, which would set a signal such as SIGHUP back to its default.
  if (launch.ignored != 0) ::signal(launch.ignored, SIG_IGN);
  const bool unprivileged = launch.unprivileged && ::geteuid() == 0;
  // The group goes first: after setuid the process is no longer root and setgid would be refused.
  if (unprivileged && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(kNoUserNobody);
  const int failed = unprivileged ? kOutOfReach : 127;
  if (::chdir(directory.c_str()) != 0) ::_exit(failed);
  // A name with a slash is run as it stands, a relative one from the folder just entered. A bare
  // one is searched for on the PATH this child inherited from the test, not the one in `envp`.
  if (std::strchr(argv[0], '/') != nullptr) {
    ::execve(argv[0], argv.data(), envp.data());
  } else {
    ::execvpe(argv[0], argv.data(), envp.data());
  }
  ::_exit(failed);
}

}  // namespace

// Strings and pointer arrays are made ready before the fork, so the child only has to set up
// descriptors and exec. The constructor returns with the program started, perhaps already ended; a
// failed exec shows up later as an exit status, not as an exception.
Process::Process(const Launch& launch) : io_(fresh_folder()) {
  std::vector<std::string> env_strings = environment_strings(launch);
  std::vector<char*> envp = pointers(env_strings);
  std::vector<std::string> words = launch.command;
  if (words.empty()) throw std::invalid_argument("no command to run");
  if (words[0].find('/') == std::string::npos && fs::exists(program_path(words[0]))) {
    words[0] = program_path(words[0]).string();
  }
  // Taken only after words[0] has its final value, since replacing the string could leave argv[0]
  // pointing at freed characters.
  std::vector<char*> argv = pointers(words);
  const std::string directory = launch.directory.string();
  const std::string errors = (io_ / "stderr").string();

  if (launch.input == Launch::Input::terminal) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    pid_ = ::forkpty(&output_fd_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) start_program(launch, directory, argv, envp);
    // A second descriptor for the same terminal lets close_input and close_output each close their
    // own. The terminal hangs up only when both are gone.
    input_ = ::dup(output_fd_);
    terminal_name_ = ::ptsname(output_fd_);
  } else {
    const std::string input = (io_ / "stdin").string();
    write_file(input, launch.input_text);
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    // Without close-on-exec the program would inherit the writing end of its own input and never
    // see the end of it.
    if (launch.input == Launch::Input::pipe && ::pipe2(in, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    if (launch.output_path.empty() && ::pipe2(out, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    // Closed before the fork, so no reader exists by the time the program first writes, and that
    // write fails every time rather than by timing.
    if (launch.output_reader_gone) {
      ::close(out[0]);
      out[0] = -1;
    }
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      // Opened close-on-exec: the program has its three standard descriptors and no others.
      const int source = in[0] >= 0 ? in[0] : ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
      const int sink =
          out[1] >= 0 ? out[1] : ::open(launch.output_path.c_str(), O_WRONLY | O_CLOEXEC);
      const int error = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (source < 0 || sink < 0 || error < 0) ::_exit(127);
      ::dup2(source, 0);
      ::dup2(sink, 1);
      ::dup2(error, 2);
      // Comes after the dup2 calls, which would open the number again.
      if (launch.closed >= 0) ::close(launch.closed);
      start_program(launch, directory, argv, envp);
    }
    // The parent lets go of the child's ends. Holding out[1] would keep read_output from ever
    // seeing the end of the output; holding in[0] would keep type() from noticing that the reader
    // has gone.
    if (in[0] >= 0) ::close(in[0]);
    if (out[1] >= 0) ::close(out[1]);
    // Stays -1 for a text input, so type() returns false there; output_fd_ is likewise -1 when
    // output goes to a path.
    input_ = in[1];
    output_fd_ = out[0];
  }
  // The descriptor turns readable when the process ends, which lets wait() poll for the end and
  // the output together. A child that has already ended is still found, as nothing has reaped it
  // yet.
  pid_fd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  if (pid_fd_ < 0) throw std::runtime_error("pidfd_open failed");
}

Process::~Process() {
  close_input();
  close_output();
  // Once reaped, the pid may belong to another process, so the kill is only for a child whose
  // ending is not yet recorded. The waitpid then leaves no zombie behind.
  if (!ending_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (pid_fd_ >= 0) ::close(pid_fd_);
  std::error_code ignored;
  fs::remove_all(io_, ignored);
}

// SIGPIPE is ignored during the write, so a reader that has gone gives an error here instead of
// killing the test; the previous action is put back afterwards. The loop carries on after partial
// writes.
bool Process::type(std::string_view text) {
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  bool written = input_ >= 0;
  while (!text.empty() && written) {
    const ssize_t n = ::write(input_, text.data(), text.size());
    written = n > 0;
    if (written) text.remove_prefix(static_cast<std::size_t>(n));
  }
  ::sigaction(SIGPIPE, &previous, nullptr);
  return written;
}

void Process::close_input() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

void Process::close_output() {
  if (output_fd_ >= 0) ::close(output_fd_);
  output_fd_ = -1;
}

void Process::reap(int wait_status) {
  ending_ = WIFSIGNALED(wait_status) ? killed_by(WTERMSIG(wait_status))
                                     : exited(WEXITSTATUS(wait_status));
}

bool Process::ended() {
  // A child can be reaped only once, so the result is kept in `ending_` and later calls answer
  // from it.
  if (!ending_) {
    int wait_status = 0;
    if (::waitpid(pid_, &wait_status, WNOHANG) == pid_) reap(wait_status);
  }
  return ending_.has_value();
}

// True means "look again", not "got data": it also covers an interrupted poll and the end of the
// output, after which output_fd_ is -1. Callers therefore loop and test their own condition each
// time.
bool Process::read_output(Clock::time_point deadline) {
  if (output_fd_ < 0) return false;
  pollfd poll_fd{output_fd_, POLLIN, 0};
  const int ready = ::poll(&poll_fd, 1, remaining_ms(deadline));
  if (ready < 0 && errno == EINTR) return true;
  if (ready <= 0) return false;
  char block[65536];
  const ssize_t n = ::read(output_fd_, block, sizeof block);
  if (n > 0) {
    output_.append(block, static_cast<std::size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    close_output();  // every writer has gone (at a terminal: EIO once the program's side closed)
  }
  return true;
}

bool Process::wait_for_output(std::string_view text, int count, std::chrono::milliseconds bound) {
  const auto deadline = Clock::now() + bound;
  // Counts over the whole output from the start, whatever expect() has already moved past.
  while (count_of(output_, text) < static_cast<std::size_t>(count)) {
    if (output_fd_ < 0 || !read_output(deadline)) return false;
  }
  return true;
}

bool Process::expect(std::string_view text, std::chrono::milliseconds bound) {
  const auto deadline = Clock::now() + bound;
  for (;;) {
    const std::size_t at = output_.find(text, matched_);
    if (at != std::string::npos) {
      // With "a> b> " read, expecting "> " matches at 1 and moves the mark to 3; expecting it
      // again matches at 4 and moves it to 6.
      matched_ = at + text.size();
      return true;
    }
    if (output_fd_ < 0 || !read_output(deadline)) return false;
  }
}

void Process::send_signal(int signal) {
  ::kill(pid_, signal);
}

std::optional<Ending> Process::wait(std::chrono::milliseconds bound, bool reading) {
  const auto deadline = Clock::now() + bound;
  while (!ended()) {
    // poll skips a negative descriptor, so the same pair serves when output is closed or not to be
    // read.
    pollfd fds[2] = {{pid_fd_, POLLIN, 0}, {reading ? output_fd_ : -1, POLLIN, 0}};
    const int ready = ::poll(fds, 2, remaining_ms(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return std::nullopt;
    // Output is drained while waiting because a program that fills the pipe would block in its
    // write and never end.
    if (reading && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) read_output(deadline);
  }
  // The rest of the output: a pipe up to its end; a terminal what it holds now.
  const bool terminal = !terminal_name_.empty();
  // A terminal gets a deadline of now, so only what is ready is taken. A pipe ends when its last
  // writer closes, which may be a surviving child of the program, hence the deadline still
  // applies.
  while (reading && output_fd_ >= 0 && read_output(terminal ? Clock::now() : deadline)) {
  }
  return ending_;
}

std::string Process::errors() const {
  std::ifstream file(io_ / "stderr", std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

termios Process::modes() const {
  termios modes{};
  // O_NOCTTY keeps the terminal from becoming the test's own controlling terminal.
  const int terminal = ::open(terminal_name_.c_str(), O_RDWR | O_NOCTTY);
  if (terminal < 0) throw std::runtime_error("cannot open " + terminal_name_);
  const int got = ::tcgetattr(terminal, &modes);
  ::close(terminal);
  if (got != 0) throw std::runtime_error("cannot read the modes of " + terminal_name_);
  return modes;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
  const auto deadline = Clock::now() + bound;
  // The condition is tried before the clock, so it gets at least one look even with a bound of
  // zero.
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool comes_to_wait_in(pid_t pid, const std::function<bool(long, const std::string&)>& matches,
                      std::chrono::milliseconds bound) {
  return eventually(
      [&] {
        std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
        long number = -1;
        std::string first;
        // While the process is running the file holds the word "running", which doesn't parse as a
        // number, so the look fails and is repeated. On x86-64 a read from standard input shows as
        // 0 and "0x0".
        return syscall >> number >> first && matches(number, first);
      },
      bound);
}

}  // namespace testing_support
