// Runs gnuplot on a script as a child process, without a shell, and reports its failure in its
// own words.
#include "sizepca/plot/gnuplot_runner.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "sizepca/table/files/atomic_file.hpp"
#include "sizepca/table/files/error.hpp"

extern char** environ;

namespace plot {

const char* const kGnuplotMissing =
    "gnuplot is not installed (no gnuplot on PATH); install it, for example with "
    "'apt-get install gnuplot-nox' on Debian or Ubuntu, then run the command again";

namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  explicit Descriptor(int value) : fd(value) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// Owns the spawn actions and attributes for their lifetime.
struct SpawnActions {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnActions() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  ~SpawnActions() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
};

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return text;
    }
  }
}

// Waits for the child to end, lets the signal handler forget it, then reaps it: a signal
// meanwhile kills a gnuplot still at work, never a later process given the same number.
int wait_for(pid_t child, int& slot) {
  siginfo_t ended{};
  while (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) < 0 &&
         errno == EINTR) {
  }
  sizepca::on_signal::forget_child(slot);
  slot = -1;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// gnuplot's message without the blank lines it pads it with.
std::string tidy(const std::string& errors) {
  std::string lines;
  std::size_t start = 0;
  while (start < errors.size()) {
    std::size_t end = errors.find('\n', start);
    if (end == std::string::npos) end = errors.size();
    std::string line = errors.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.find_first_not_of(' ') != std::string::npos) {
      if (!lines.empty()) lines += '\n';
      lines += line;
    }
    start = end + 1;
  }
  return lines;
}

std::string failure_message(const std::string& script, int status, const std::string& errors) {
  std::string message = "gnuplot failed on " + script;
  if (WIFEXITED(status)) {
    message += " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
  } else if (WIFSIGNALED(status)) {
    message += " (ended by signal " + std::to_string(WTERMSIG(status)) + ")";
  }
  const std::string said = tidy(errors);
  return said.empty() ? message : message + ":\n" + said;
}

}  // namespace

void run_gnuplot(const std::filesystem::path& folder, const std::string& script) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    throw sizepca::DataError(std::string("cannot start gnuplot: ") + std::strerror(errno));
  }
  Descriptor reader(ends[0]);
  Descriptor writer(ends[1]);
  SpawnActions spawn;
  posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&spawn.actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&spawn.actions, writer.fd, 2);
  posix_spawn_file_actions_addchdir_np(&spawn.actions, folder.c_str());
  std::vector<char*> arguments = {const_cast<char*>("gnuplot"), const_cast<char*>(script.c_str()),
                                  nullptr};
  // gnuplot starts with the signal mask of the program, not the one held while it is started
  // and registered (so that a signal cannot come between the two).
  sigset_t mask;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  posix_spawnattr_setsigmask(&spawn.attributes, &mask);
  posix_spawnattr_setflags(&spawn.attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t child = -1;
  int slot = -1;
  int failed = 0;
  {
    const sizepca::SignalsHeld held;
    failed = ::posix_spawnp(&child, "gnuplot", &spawn.actions, &spawn.attributes, arguments.data(),
                            environ);
    if (failed == 0) slot = sizepca::on_signal::end_child(child);
  }
  writer.close();
  // posix_spawnp says ENOENT for a working directory that is missing as for a missing program.
  if (failed == ENOENT && std::filesystem::is_directory(folder)) {
    throw sizepca::DataError(kGnuplotMissing);
  }
  if (failed != 0) {
    throw sizepca::DataError(std::string("cannot start gnuplot: ") + std::strerror(failed));
  }
  const std::string errors = read_all(reader.fd);
  const int status = wait_for(child, slot);
  if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw sizepca::DataError(failure_message(script, status, errors));
  }
}

}  // namespace plot
