/*
 * Gives tests a scratch folder and two ways to run a program: to its end in one call, or step by
 * step through a pipe. Each way fills in a Launch and hands it to Process, which does the starting
 * and waiting. The one-call form collects output, errors and status into a RunResult before the
 * Process is destroyed, since its stderr file goes with it.
 */
#include "tests/support/run_program.hpp"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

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
  // A test may have taken away the owner's rights to the folder, which would stop the removal.
  // Both calls use an error code so that the destructor doesn't throw.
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

RunResult run(const Launch& launch) {
  Process process(launch);
  // A run to its end is bounded only against a hang: some take minutes under the sanitizers.
  const std::optional<Ending> ending = process.wait(std::chrono::minutes(15));
  RunResult result;
  result.output = process.output();
  result.errors = process.errors();
  // A signal and a run past the bound both give -1; a run still going is killed when `process`
  // goes out of scope on return.
  result.status = ending && !ending->by_signal ? ending->code : -1;
  return result;
}

RunResult run_program(std::string_view command, std::string_view answers, const fs::path& directory,
                      const std::map<std::string, std::string>& environment,
                      const std::vector<std::string>& arguments) {
  Launch launch;
  launch.command = {std::string(command)};
  launch.command.insert(launch.command.end(), arguments.begin(), arguments.end());
  launch.directory = directory;
  launch.environment = environment;
  // `input` keeps its default, text, so the program meets the end of input right after the last
  // answer.
  launch.input_text = answers;
  return run(launch);
}

namespace {
Launch piped(std::string_view command, const fs::path& directory,
             const std::map<std::string, std::string>& environment) {
  Launch launch;
  launch.command = {std::string(command)};
  launch.directory = directory;
  launch.environment = environment;
  launch.input = Launch::Input::pipe;
  return launch;
}
}  // namespace

RunningProgram::RunningProgram(std::string_view command, const fs::path& directory,
                               const std::map<std::string, std::string>& environment)
    : process_(piped(command, directory, environment)) {}

std::optional<int> RunningProgram::wait(std::chrono::milliseconds bound) {
  const std::optional<Ending> ending = process_.wait(bound);
  // nullopt leaves the program running, so the caller can act on it and wait again.
  if (!ending) return std::nullopt;
  return ending->by_signal ? -1 : ending->code;
}

std::string answers_text(const std::vector<std::string>& answers) {
  std::string text;
  // The last answer gets its line end too; an empty answer becomes a bare line end, like Enter
  // alone.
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
