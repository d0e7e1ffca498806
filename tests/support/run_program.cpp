#include "tests/support/run_program.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (;;) {
    path_ = fs::temp_directory_path() / ("sizepca-test-" + std::to_string(random()));
    if (fs::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void TempDir::write(std::string_view name, std::string_view content) const {
  std::ofstream file(path_ / name, std::ios::binary);
  file << content;
  if (!file) throw std::runtime_error("cannot write " + (path_ / name).string());
}

std::string TempDir::read(std::string_view name) const {
  std::ifstream file(path_ / name, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + (path_ / name).string());
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

bool TempDir::exists(std::string_view name) const {
  return fs::exists(path_ / name);
}

fs::path program_path(std::string_view command) {
  return fs::path(SIZEPCA_BIN_DIR) / command;
}

namespace {
// The environment of a run: the caller's PATH, HOME and sanitizer options, and `extra`.
std::vector<std::string> environment_strings(const std::map<std::string, std::string>& extra) {
  std::vector<std::string> strings;
  for (const char* name : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) strings.push_back(std::string(name) + "=" + value);
  }
  for (const auto& [name, value] : extra) strings.push_back(name + "=" + value);
  return strings;
}

std::string slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}
}  // namespace

RunResult run_program(std::string_view command, std::string_view answers, const fs::path& directory,
                      const std::map<std::string, std::string>& environment,
                      const std::vector<std::string>& arguments) {
  // The answers and the transcripts live beside the run's directory, not in it.
  TempDir io;
  io.write("answers", answers);
  const std::string executable = program_path(command).string();

  std::vector<std::string> env_strings = environment_strings(environment);
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> arg_strings{executable};
  arg_strings.insert(arg_strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& s : arg_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const std::string in = (io / "answers").string();
  const std::string out = (io / "stdout").string();
  const std::string err = (io / "stderr").string();
  const std::string cwd = directory.string();

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int fd_in = open(in.c_str(), O_RDONLY);
    const int fd_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd_in < 0 || fd_out < 0 || fd_err < 0 || chdir(cwd.c_str()) != 0) _exit(127);
    dup2(fd_in, 0);
    dup2(fd_out, 1);
    dup2(fd_err, 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  RunResult result;
  result.output = slurp(io / "stdout");
  result.errors = slurp(io / "stderr");
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return result;
}

namespace {
std::size_t count_of(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}
}  // namespace

RunningProgram::RunningProgram(std::string_view command, const fs::path& directory,
                               const std::map<std::string, std::string>& environment) {
  std::vector<std::string> env_strings = environment_strings(environment);
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string executable = program_path(command).string();
  char* argv[] = {executable.data(), nullptr};
  const std::string out = (io_ / "stdout").string();
  const std::string err = (io_ / "stderr").string();
  const std::string cwd = directory.string();

  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int fd_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd_out < 0 || fd_err < 0 || chdir(cwd.c_str()) != 0) _exit(127);
    dup2(pipe_fds[0], 0);
    dup2(fd_out, 1);
    dup2(fd_err, 2);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
  close(pipe_fds[0]);
  input_ = pipe_fds[1];
}

RunningProgram::~RunningProgram() {
  close_input();
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void RunningProgram::type(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(input_, text.data(), text.size());
    if (n <= 0) throw std::runtime_error("cannot write to the program's input");
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void RunningProgram::close_input() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

std::string RunningProgram::output() const {
  return slurp(io_ / "stdout");
}

bool RunningProgram::wait_for_output(std::string_view text, int count,
                                     std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (count_of(output(), text) < static_cast<std::size_t>(count)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void RunningProgram::send_signal(int signal_number) {
  kill(pid_, signal_number);
}

std::optional<int> RunningProgram::wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!status_) {
    int wait_status = 0;
    const pid_t done = waitpid(pid_, &wait_status, WNOHANG);
    if (done == pid_) {
      status_ = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

std::string answers_text(const std::vector<std::string>& answers) {
  std::string text;
  for (const std::string& answer : answers) text += answer + "\n";
  return text;
}

std::string crlf_lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace testing_support
