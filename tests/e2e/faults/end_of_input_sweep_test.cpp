// The example answer files cut before an answer the run reads: the run ends with "Input past end
// of file" and status 255, and every file it wrote is a beginning of the full run's file. Each
// stage of a program's dialogue (each question, told apart by its prompt and the line above it)
// is cut once: in the answer file with the smallest data that reaches it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/faults/fault_runs.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;
using testing_support::TempDir;

const fs::path kExamples = fs::path(SIZEPCA_SOURCE_DIR) / "examples";

std::vector<std::string> lines_of(std::istream& in) {
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> lines_of(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return lines_of(file);
}

std::string joined(const std::vector<std::string>& lines, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += lines[i] + '\n';
  return text;
}

// The example files that the answers name as they name them, relative to the run's folder out/
// ("../crabs.dat" for the data beside out/, "crabs.dat" for the one the quick start imports into
// out/).
std::vector<std::string> inputs_named(const std::vector<std::string>& answers) {
  std::vector<std::string> inputs;
  for (const std::string& answer : answers) {
    const fs::path name = fs::path(answer).filename();
    if (answer.find('.') != std::string::npos && fs::is_regular_file(kExamples / name)) {
      inputs.push_back(answer);
    }
  }
  return inputs;
}

// A run of `program` in the folder out/ of a fresh folder that holds the example files its
// answers name, where they name them.
struct ExampleRun {
  ExampleRun(std::string_view program, const std::vector<std::string>& inputs,
             const std::string& answers) {
    fs::create_directory(dir.path() / "out");
    for (const std::string& input : inputs) {
      const fs::path target = (dir.path() / "out" / input).lexically_normal();
      fs::copy_file(kExamples / fs::path(input).filename(), target);
      copied.insert(target);
    }
    result = testing_support::run_program(program, answers, dir.path() / "out");
  }
  TempDir dir;
  std::set<fs::path> copied;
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

// The words of a line, without its numbers and signs: the same question for another component or
// another number of variables is the same stage.
std::string words_of(const std::string& line) {
  std::string words;
  for (char c : line) {
    if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
      words += c;
    } else if (!words.empty() && words.back() != ' ') {
      words += ' ';
    }
  }
  return words;
}

// The stage of each answer of a complete run: with answers from a file, every prompt that got
// its answer ends its line with "? "; the stage is that prompt with the line above it. Empty when
// the prompts do not pair off with the answers.
std::vector<std::string> stages_of(const std::string& console, std::size_t answers) {
  std::istringstream in(console);
  const std::vector<std::string> lines = lines_of(in);
  std::vector<std::string> stages;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].ends_with("? ")) continue;
    std::string above;
    for (std::size_t j = i; j-- > 0 && above.empty();) {
      if (lines[j].find_first_not_of(' ') != std::string::npos) above = lines[j];
    }
    stages.push_back(words_of(above) + "\n" + words_of(lines[i]));
  }
  if (stages.size() != answers) stages.clear();
  return stages;
}

struct AnswerFile {
  std::string name;
  std::vector<std::string> answers;
  std::vector<std::string> inputs;
  std::uintmax_t data_size = 0;  // of the example files it reads
};

// The answer files of `program`, the smallest data first.
std::vector<AnswerFile> answer_files(const std::string& program) {
  std::vector<AnswerFile> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(kExamples)) {
    if (entry.path().extension() != ".answers") continue;
    if (program_for(entry.path().stem().string()) != program) continue;
    AnswerFile file{entry.path().filename().string(), lines_of(entry.path()), {}, 0};
    file.inputs = inputs_named(file.answers);
    for (const std::string& input : file.inputs) {
      file.data_size += fs::file_size(kExamples / fs::path(input).filename());
    }
    files.push_back(file);
  }
  std::sort(files.begin(), files.end(), [](const AnswerFile& a, const AnswerFile& b) {
    return a.data_size != b.data_size ? a.data_size < b.data_size : a.name < b.name;
  });
  return files;
}

// Whether `written` is a beginning of `whole`, a last line ended early aside: MATENTRY ends the
// row it was typing with the line end when the answers run out.
bool begins(const std::string& whole, const std::string& written) {
  if (whole.compare(0, written.size(), written) == 0) return true;
  const std::string_view row_end = " \r\n";
  if (!written.ends_with(row_end)) return false;
  const std::size_t typed = written.size() - row_end.size();
  return whole.compare(0, typed, written, 0, typed) == 0;
}

class EndOfInputSweep : public testing::TestWithParam<std::string> {};

TEST_P(EndOfInputSweep, EveryStageCutEndsAtThePromptWithItsFilesKept) {
  const std::string& program = GetParam();
  std::string upper = program;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::vector<AnswerFile> files = answer_files(program);
  ASSERT_FALSE(files.empty()) << "no answer file for " << program;
  std::set<std::string> stages_cut;
  for (const AnswerFile& file : files) {
    const std::vector<std::string>& lines = file.answers;
    const ExampleRun full(program, file.inputs, joined(lines, lines.size()));
    ASSERT_EQ(full.result.status, 0) << file.name << ": " << full.result.output;
    std::vector<std::string> stages = stages_of(full.result.output, lines.size());
    // Prompts that do not pair off with the answers (a number asked again, answers to spare):
    // every answer of this file is cut, and a cut past the last answer read ends normally.
    const bool paired = !stages.empty();
    for (std::size_t i = 0; !paired && i < lines.size(); ++i) {
      stages.push_back(file.name + " answer " + std::to_string(i));
    }
    // Stages met in this file for the first time are cut at each of their answers here.
    std::set<std::string> new_stages;
    for (const std::string& stage : stages) {
      if (!stages_cut.contains(stage)) new_stages.insert(stage);
    }
    for (std::size_t cut = 0; cut < lines.size(); ++cut) {
      if (!new_stages.contains(stages[cut])) continue;
      const ExampleRun run(program, file.inputs, joined(lines, cut));
      if (!paired && run.result.status == 0) break;
      SCOPED_TRACE(file.name + " cut before answer " + std::to_string(cut + 1));
      EXPECT_EQ(run.result.status, 255);
      EXPECT_TRUE(
          testing_support::ends_with_report(run.result.output, "Input past end of file", upper))
          << run.result.output;
      for (const fs::directory_entry& entry : fs::directory_iterator(run.dir.path() / "out")) {
        if (run.copied.contains(entry.path())) continue;
        const std::string written_file = "out/" + entry.path().filename().string();
        const std::string written = run.dir.read(written_file);
        const std::string whole = full.dir.read(written_file);
        EXPECT_TRUE(begins(whole, written))
            << entry.path().filename() << " is no beginning of the full run's file";
      }
    }
    stages_cut.insert(new_stages.begin(), new_stages.end());
  }
  EXPECT_FALSE(stages_cut.empty()) << program;
}

// The programs that examples/ has answer files for.
std::vector<std::string> programs_with_answers() {
  std::set<std::string> programs;
  for (const fs::directory_entry& entry : fs::directory_iterator(kExamples)) {
    if (entry.path().extension() == ".answers") {
      programs.insert(program_for(entry.path().stem().string()));
    }
  }
  return {programs.begin(), programs.end()};
}

INSTANTIATE_TEST_SUITE_P(Examples, EndOfInputSweep, testing::ValuesIn(programs_with_answers()),
                         [](const auto& test) { return test.param; });

}  // namespace
