// Every example answer file cut before each answer the run reads: the run ends with "Input past
// end of file" and status 255, and every file it wrote is a beginning of the full run's file.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/faults/fault_runs.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;
using testing_support::TempDir;

const fs::path kExamples = fs::path(SIZEPCA_SOURCE_DIR) / "examples";

std::vector<std::string> lines_of(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

std::string joined(const std::vector<std::string>& lines, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += lines[i] + '\n';
  return text;
}

// Whether `name` is one of the example files themselves, not one a run wrote.
bool is_example(const fs::path& name) {
  return fs::exists(kExamples / name);
}

// A run of `program` in the folder out/ of a copy of the examples, as the answer files expect:
// the data files both beside out/ and in it (the quick start reads the table it imported there).
struct ExampleRun {
  explicit ExampleRun(std::string_view program, const std::string& answers) {
    fs::create_directory(dir.path() / "out");
    for (const fs::directory_entry& entry : fs::directory_iterator(kExamples)) {
      if (!entry.is_regular_file()) continue;
      fs::copy_file(entry.path(), dir.path() / entry.path().filename());
      fs::copy_file(entry.path(), dir.path() / "out" / entry.path().filename());
    }
    result = testing_support::run_program(program, answers, dir.path() / "out");
  }
  TempDir dir;
  RunResult result;
};

// The program an answer file is for: the program its name ends with ("crabs-gencomp.answers"),
// else the one the script that uses it runs.
std::string program_for(const std::string& stem) {
  for (const char* program : {"shapepc", "gencomp", "vuzedi", "matentry", "scorecut"}) {
    const std::string ending = std::string("-") + program;
    if (stem.size() > ending.size() && stem.ends_with(ending)) return program;
  }
  if (stem == "crabs-quick-start") return "shapepc";  // examples/quick-start
  ADD_FAILURE() << stem << ".answers names no program of the suite";
  return "";
}

// The example answer files, each with the program it is for.
std::vector<std::pair<std::string, std::string>> answer_files() {
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(kExamples)) {
    if (entry.path().extension() != ".answers") continue;
    files.emplace_back(entry.path().filename().string(), program_for(entry.path().stem().string()));
  }
  return files;
}

class EndOfInputSweep : public testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(EndOfInputSweep, EveryCutEndsAtThePromptWithItsFilesKept) {
  const auto& [name, program] = GetParam();
  const std::vector<std::string> lines = lines_of(kExamples / name);
  const ExampleRun full(program, joined(lines, lines.size()));
  ASSERT_EQ(full.result.status, 0) << name << ": " << full.result.output;
  std::string upper = program;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::size_t cut = 0;
  for (; cut < lines.size(); ++cut) {
    const ExampleRun run(program, joined(lines, cut));
    // A cut past the last answer the run reads ends normally.
    if (run.result.status == 0) break;
    SCOPED_TRACE(name + " cut before answer " + std::to_string(cut + 1));
    EXPECT_EQ(run.result.status, 255);
    EXPECT_TRUE(faults::ends_with_report(run.result.output, "Input past end of file", upper))
        << run.result.output;
    for (const fs::directory_entry& entry : fs::directory_iterator(run.dir.path() / "out")) {
      if (is_example(entry.path().filename())) continue;
      const std::string file = "out/" + entry.path().filename().string();
      const std::string written = run.dir.read(file);
      const std::string whole = full.dir.read(file);
      EXPECT_EQ(whole.compare(0, written.size(), written), 0)
          << entry.path().filename() << " is no beginning of the full run's file";
    }
  }
  EXPECT_GT(cut, 0u) << name;
}

INSTANTIATE_TEST_SUITE_P(Examples, EndOfInputSweep, testing::ValuesIn(answer_files()),
                         [](const auto& test) {
                           std::string name = test.param.first;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
