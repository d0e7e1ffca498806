// The pipes, descriptors and waits of a program run by the fault tests.
#include "tests/e2e/faults/piped_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tests/support/run_program.hpp"

namespace faults {

namespace {

// Only these four variables reach the program, and one that is unset here is left out rather than
// passed empty.
std::vector<std::string> environment() {
  std::vector<std::string> strings;
  for (const char* name : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) strings.push_back(std::string(name) + "=" + value);
  }
  return strings;
}

}  // namespace

PipedProgram::PipedProgram(std::string_view command, const std::filesystem::path& directory,
                           const Setup& setup) {
  std::random_device seed;
  // A random number and the process id keep tests running at the same time from sharing one error
  // file.
  errors_path_ = std::filesystem::temp_directory_path() /
                 ("sizepca-faults-stderr-" + std::to_string(seed()) + std::to_string(::getpid()));
  std::vector<std::string> env_strings = environment();
  std::vector<char*> envp;
  // These pointers reach into env_strings, which must stay alive and unchanged until the execve.
  // Everything the child needs is built before the fork.
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string executable = testing_support::program_path(command).string();
  char* argv[] = {executable.data(), nullptr};
  const std::string cwd = directory.string();
  const std::string errors = errors_path_.string();

  int in[2];
  int out[2];
  // The child's pipe descriptors vanish at execve, while the dup2 copies on 0, 1 and 2 stay open.
  // Without the flag the program would hold the write end of its own input and never see its end.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int sink =
        setup.output_path.empty() ? out[1] : ::open(setup.output_path.c_str(), O_WRONLY);
    // No exception may leave the child, so a failed setup shows up in wait() as exit status 127.
    if (err < 0 || sink < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(127);
    ::dup2(in[0], 0);
    ::dup2(sink, 1);
    ::dup2(err, 2);
    if (setup.closed >= 0) ::close(setup.closed);
    // As a shell starts a program: whatever the test runner ignores, the program does not.
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGTSTP}) ::signal(signal, SIG_DFL);
    // An ignored signal stays ignored across execve. This has to follow the loop, which would
    // otherwise reset it to the default.
    if (setup.ignored != 0) ::signal(setup.ignored, SIG_IGN);
    ::execve(argv[0], argv, envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  input_ = in[1];
  output_fd_ = out[0];
}

// A set ending_ means the child has already been reaped and its pid may belong to another process,
// so only a child without one is killed and waited for.
PipedProgram::~PipedProgram() {
  close_input();
  close_output();
  if (!ending_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  std::filesystem::remove(errors_path_, ignored);
}

// With SIGPIPE ignored, a write to a program that has stopped reading fails instead of ending the
// test process. A full pipe blocks here, and no output is read meanwhile.
bool PipedProgram::type(std::string_view text) {
  const auto previous = ::signal(SIGPIPE, SIG_IGN);
  bool written = true;
  while (!text.empty() && written) {
    const ssize_t n = ::write(input_, text.data(), text.size());
    written = n > 0;
    if (written) text.remove_prefix(static_cast<std::size_t>(n));
  }
  ::signal(SIGPIPE, previous);
  return written;
}

void PipedProgram::close_input() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

void PipedProgram::close_output() {
  if (output_fd_ >= 0) ::close(output_fd_);
  output_fd_ = -1;
}

void PipedProgram::read_some(int milliseconds) {
  if (output_fd_ < 0) {
    ::usleep(static_cast<useconds_t>(milliseconds) * 1000);
    // The pause keeps the polling loops of the callers from spinning once the output is closed.
    return;
  }
  pollfd poll_fd{output_fd_, POLLIN, 0};
  if (::poll(&poll_fd, 1, milliseconds) <= 0) return;
  char block[4096];
  const ssize_t n = ::read(output_fd_, block, sizeof block);
  if (n > 0) {
    output_.append(block, static_cast<std::size_t>(n));
  } else {
    close_output();  // the program's end of the pipe is closed
  }
}

// Counts in everything read since the start, not since the last call, so a later prompt needs a
// higher count. Overlapping matches count too: "aa" is found twice in "aaa".
bool PipedProgram::wait_for_output(std::string_view text, int count,
                                   std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int found = 0;
    for (auto at = output_.find(text); at != std::string::npos; at = output_.find(text, at + 1)) {
      ++found;
    }
    if (found >= count) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    read_some(20);
  }
}

void PipedProgram::send_signal(int signal) {
  ::kill(pid_, signal);
}

// Reading goes on between the checks for the end, since a program blocked on a full pipe would
// never exit. The ending is kept, so a later call returns it again.
std::optional<testing_support::Ending> PipedProgram::wait(std::chrono::milliseconds timeout,
                                                          bool reading) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!ending_) {
    if (reading) {
      read_some(10);
    } else {
      ::usleep(10000);
    }
    int wait_status = 0;
    if (::waitpid(pid_, &wait_status, WNOHANG) == pid_) {
      ending_ = WIFSIGNALED(wait_status) ? testing_support::killed_by(WTERMSIG(wait_status))
                                         : testing_support::exited(WEXITSTATUS(wait_status));
    } else if (std::chrono::steady_clock::now() > deadline) {
      // ending_ stays empty, so the caller may wait again and the destructor still kills the
      // program.
      return std::nullopt;
    }
  }
  while (reading && output_fd_ >= 0) read_some(10);
  return ending_;
}

std::string PipedProgram::errors() const {
  std::ifstream file(errors_path_, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

}  // namespace faults
