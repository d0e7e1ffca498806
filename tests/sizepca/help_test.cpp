// Every --help line of every program and command fits the 80-column console, and every command
// of sizepca has its man page.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::run_program;
using testing_support::TempDir;

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// The commands a help text lists: outside its Positionals and Options, the lines of two blanks
// and a lower-case word followed by two blanks, as CLI11 lists commands.
std::vector<std::string> listed_commands(const std::string& help) {
  std::vector<std::string> names;
  std::istringstream lines(help);
  bool in_options = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "Positionals:" || line == "Options:") {
      in_options = true;
      continue;
    }
    if (!line.starts_with("  ")) in_options = false;
    if (in_options || line.size() < 3 || !std::islower(static_cast<unsigned char>(line[2]))) {
      continue;
    }
    const std::size_t end = line.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-", 2);
    if (end != std::string::npos && line.compare(end, 2, "  ") == 0) {
      names.push_back(line.substr(2, end - 2));
    }
  }
  return names;
}

// The program and command of each page in the build's man folder: sizepca-export.1 is
// "sizepca export".
std::vector<std::vector<std::string>> commands_with_pages() {
  std::vector<std::vector<std::string>> commands;
  for (const auto& entry : fs::directory_iterator(SIZEPCA_MAN_DIR)) {
    if (entry.path().extension() != ".1") continue;
    std::vector<std::string> words;
    std::istringstream name(entry.path().stem().string());
    for (std::string word; std::getline(name, word, '-');) words.push_back(word);
    commands.push_back(words);
  }
  return commands;
}

// Checks the help of `words` and of every command it lists, within it, and so on down.
void expect_help_within_80_columns(const TempDir& dir, const std::vector<std::string>& words,
                                   std::set<std::string>& seen) {
  if (!seen.insert(joined(words)).second) return;
  std::vector<std::string> arguments(words.begin() + 1, words.end());
  arguments.push_back("--help");
  const auto help = run_program(words.front(), "", dir.path(), {}, arguments);
  ASSERT_EQ(help.status, 0) << joined(words) << ": " << help.errors;
  std::istringstream lines(help.output);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80U) << joined(words) << " --help: " << line;
  }
  if (words.front() != "sizepca") return;  // the programs' own help lists files, not commands
  for (const std::string& command : listed_commands(help.output)) {
    std::vector<std::string> longer = words;
    longer.push_back(command);
    expect_help_within_80_columns(dir, longer, seen);
  }
}

TEST(Help, EveryLineOfEveryProgramAndCommandFitsTheConsole) {
  const TempDir dir;
  std::set<std::string> seen;
  for (const auto& words : commands_with_pages()) expect_help_within_80_columns(dir, words, seen);
  // The six programs, each command of sizepca, and export's six results at least.
  EXPECT_GE(seen.size(), 6U + 3U + 6U) << "pages found in " << SIZEPCA_MAN_DIR;
}

TEST(Help, EveryCommandOfSizepcaHasItsManPage) {
  const TempDir dir;
  const auto help = run_program("sizepca", "", dir.path(), {}, {"--help"});
  const std::vector<std::string> commands = listed_commands(help.output);
  EXPECT_GE(commands.size(), 3U) << help.output;
  for (const std::string& command : commands) {
    EXPECT_TRUE(fs::exists(fs::path(SIZEPCA_MAN_DIR) / ("sizepca-" + command + ".1"))) << command;
  }
  for (const char* program : {"shapepc", "gencomp", "vuzedi", "matentry", "scorecut", "sizepca"}) {
    EXPECT_TRUE(fs::exists(fs::path(SIZEPCA_MAN_DIR) / (std::string(program) + ".1"))) << program;
  }
}

}  // namespace
