// The pseudo-terminal driver of the terminal tests.
#include "tests/support/terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

std::vector<std::string> environment_strings(const std::map<std::string, std::string>& extra) {
  std::map<std::string, std::string> all{{"TERM", "dumb"}};
  for (const char* name : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) all[name] = value;
  }
  for (const auto& [name, value] : extra) all[name] = value;
  std::vector<std::string> strings;
  for (const auto& [name, value] : all) strings.push_back(name + "=" + value);
  return strings;
}

Ending ending_of(int wait_status) {
  if (WIFSIGNALED(wait_status)) return killed_by(WTERMSIG(wait_status));
  return exited(WEXITSTATUS(wait_status));
}

}  // namespace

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

Terminal::Terminal(const std::vector<std::string>& command, const std::filesystem::path& directory,
                   const std::map<std::string, std::string>& environment) {
  std::vector<std::string> env_strings = environment_strings(environment);
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> arg_strings = command;
  std::vector<char*> argv;
  for (auto& s : arg_strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const std::string cwd = directory.string();

  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    // As a shell starts a program: whatever the test runner ignores, the program does not.
    for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP})
      ::signal(signal, SIG_DFL);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  slave_name_ = ::ptsname(master_);
}

Terminal::~Terminal() {
  if (pid_ > 0 && !ending_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

void Terminal::read_some(std::chrono::milliseconds timeout) {
  pollfd poll_fd{master_, POLLIN, 0};
  if (::poll(&poll_fd, 1, static_cast<int>(timeout.count())) <= 0) return;
  char block[4096];
  const ssize_t n = (poll_fd.revents & POLLIN) != 0 ? ::read(master_, block, sizeof block) : -1;
  if (n > 0) {
    shown_.append(block, static_cast<std::size_t>(n));
  } else {
    // The program's side is closed: nothing more will come; wait as a quiet terminal would.
    ::usleep(static_cast<useconds_t>(timeout.count()) * 1000);
  }
}

bool Terminal::expect(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::size_t at = shown_.find(text, matched_);
    if (at != std::string::npos) {
      matched_ = at + text.size();
      return true;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    read_some(std::chrono::milliseconds(20));
  }
}

void Terminal::type(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t n = ::write(master_, keys.data(), keys.size());
    if (n <= 0) throw std::runtime_error("cannot type on the terminal");
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::optional<Ending> Terminal::wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!ending_) {
    read_some(std::chrono::milliseconds(10));  // keeps the terminal drained
    int wait_status = 0;
    if (::waitpid(pid_, &wait_status, WNOHANG) == pid_) {
      ending_ = ending_of(wait_status);
    } else if (std::chrono::steady_clock::now() > deadline) {
      return std::nullopt;
    }
  }
  read_some(std::chrono::milliseconds(10));
  return ending_;
}

termios Terminal::modes() const {
  termios modes{};
  const int slave = ::open(slave_name_.c_str(), O_RDWR | O_NOCTTY);
  if (slave < 0) throw std::runtime_error("cannot open " + slave_name_);
  const int got = ::tcgetattr(slave, &modes);
  ::close(slave);
  if (got != 0) throw std::runtime_error("cannot read the modes of " + slave_name_);
  return modes;
}

}  // namespace testing_support
