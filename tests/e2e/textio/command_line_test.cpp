// The command line of every program: --help fits the console and says what a man page needs,
// --version names the suite's version, and a wrong argument shows the usage lines alone.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace {

using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;

// getline drops the line end, so text that ends in one gives no extra empty line at the end, while
// empty lines inside it are kept: "a\n\nb\n" gives three.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

class CommandLine : public ::testing::TestWithParam<std::string> {
 protected:
  // Standard input is empty here, so no answers are there for a program that goes on to prompt.
  RunResult run(const std::vector<std::string>& arguments) {
    return run_program(GetParam(), "", dir_.path(), {}, arguments);
  }
  TempDir dir_;
};

TEST_P(CommandLine, HelpFitsTheConsoleAndCoversTheManPage) {
  const std::string& command = GetParam();
  const RunResult help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.errors, "");
  const std::vector<std::string> lines = lines_of(help.output);
  // This must stop the test on failure, because lines[0] and back() below need output that isn't
  // empty.
  ASSERT_GE(lines.size(), 4U) << help.output;
  EXPECT_EQ(lines[0], "Usage: " + command + " [--help | --version]");
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80U) << line;
  for (const char* heading :
       {"Answers from a file:", "Exit status:", "Options:", "Files:", "Environment:"}) {
    // The line ends on both sides make the heading match only as a whole line of its own.
    EXPECT_NE(help.output.find("\n" + std::string(heading) + "\n"), std::string::npos) << heading;
  }
  EXPECT_NE(help.output.find("\n    " + command + " < answers.txt\n"), std::string::npos);
  EXPECT_EQ(help.output.back(), '\n');
}

TEST_P(CommandLine, VersionNamesTheSuite) {
  const RunResult version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, GetParam() + " (sizepca) " SIZEPCA_VERSION "\n");
  EXPECT_EQ(version.errors, "");
}

// The usage lines are the start of --help, up to its first empty line.
TEST_P(CommandLine, WrongArgumentShowsTheUsageLinesAlone) {
  const std::string help = run({"--help"}).output;
  // The + 1 keeps the line end of the last usage line and leaves out the empty line. Without an
  // empty line, npos + 1 wraps to 0, usage is empty and the count of four below fails.
  const std::string usage = help.substr(0, help.find("\n\n") + 1);
  ASSERT_EQ(lines_of(usage).size(), 4U) << help;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--bogus"}, {"data.dat"}, {"--help", "--version"}}) {
    const RunResult wrong = run(arguments);
    EXPECT_EQ(wrong.status, 2) << arguments[0];
    EXPECT_EQ(wrong.output, "");
    EXPECT_EQ(wrong.errors, usage);
  }
}

// The program's name becomes the end of the test's name, so each value must be unique and hold
// only characters that googletest accepts there.
INSTANTIATE_TEST_SUITE_P(Programs, CommandLine,
                         ::testing::Values("shapepc", "gencomp", "vuzedi", "matentry", "scorecut"),
                         [](const auto& program) { return program.param; });

}  // namespace
