// The frame of sizepca: help and version on stdout with status 0, usage errors on stderr with
// status 2, a standard output that fails status 1, one whose reader has gone a quiet end.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/sizepca/analysis_run.hpp"
#include "tests/support/process.hpp"
#include "tests/support/run_program.hpp"

namespace {

using testing_support::run_program;
using testing_support::TempDir;

TEST(Frame, HelpAndVersionGoToStandardOutput) {
  TempDir dir;
  // The first element spells out its type because the loop's list takes its element type from it;
  // the braces after it could not give one by themselves.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"},
                                                    {"import", "--help"},
                                                    {"export", "--help"},
                                                    {"export", "scores", "--help"}}) {
    const auto run = run_program("sizepca", "", dir.path(), {}, arguments);
    EXPECT_EQ(run.status, 0) << arguments.front();
    EXPECT_NE(run.output.find("Usage: sizepca"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Example:"), std::string::npos) << run.output;
    EXPECT_EQ(run.errors, "");
  }
  const auto version = run_program("sizepca", "", dir.path(), {}, {"--version"});
  EXPECT_EQ(version.status, 0);
  // SIZEPCA_VERSION is a macro that holds a string literal, so the compiler joins the three pieces
  // into one literal.
  EXPECT_EQ(version.output, "sizepca (sizepca) " SIZEPCA_VERSION "\n");
}

// One wrong command line. `said` is compared only with the beginning of standard error, so a case
// that gives just "sizepca: " leaves the rest of the message open.
struct UsageCase {
  std::vector<std::string> arguments;
  // The start of the first line on standard error: the command that was given its wrong word,
  // and what is wrong with it.
  std::string said;
};

TEST(Frame, UsageErrorsGoToStandardErrorWithStatusTwo) {
  TempDir dir;
  // It ends with a line feed, so the case 'scroes' fixes the whole list of results and its end,
  // not just its beginning.
  const std::string export_results =
      "scores, sizefree, correlations, eigenvalues, eigenvectors, loadings\n";
  // The table separates a wrong command, which is answered with the list of commands, from a wrong
  // option, which is answered with the nearest option if one is near: "--grop" gets "--group",
  // "--bogus" gets nothing. An option written with "=" is repeated with its value, as in
  // '--colums=2-3'.
  const std::vector<UsageCase> cases = {
      {{}, "sizepca: "},
      {{"frobnicate"},
       "sizepca: unknown command 'frobnicate'; the commands are: import, export, plot"},
      {{"imprt", "t.csv"}, "sizepca: unknown command 'imprt'; the commands are: import, "},
      {{"--bogus"}, "sizepca: unknown option '--bogus'\n"},
      {{"import", "--bogus"}, "sizepca import: unknown option '--bogus'\n"},
      {{"import", "--grop", "species", "t.csv"},
       "sizepca import: unknown option '--grop'; did you mean '--group'?\n"},
      {{"import", "--colums=2-3", "t.csv"},
       "sizepca import: unknown option '--colums=2-3'; did you mean '--columns'?\n"},
      {{"import", "a.csv", "b.csv"}, "sizepca import: unexpected argument 'b.csv'\n"},
      {{"import", "--header", "--no-header", "t.csv"}, "sizepca: --header excludes --no-header\n"},
      {{"import", "--delimiter", "|", "t.csv"}, "sizepca: "},
      {{"export"}, "sizepca: "},
      {{"export", "scores"}, "sizepca: "},
      {{"export", "scroes"},
       "sizepca export: unknown WHAT 'scroes'; WHAT is one of: " + export_results},
  };
  for (const UsageCase& usage : cases) {
    const auto run = run_program("sizepca", "", dir.path(), {}, usage.arguments);
    std::string shown;
    for (const std::string& word : usage.arguments) shown += " " + word;
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_EQ(run.output, "") << shown;
    EXPECT_TRUE(run.errors.starts_with(usage.said)) << shown << "\n" << run.errors;
    // The usage line and the pointer to the help may stand anywhere after the message; only the
    // message has a fixed place.
    EXPECT_NE(run.errors.find("Usage: sizepca"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("Try 'sizepca"), std::string::npos) << run.errors;
  }
}

// Every way of running sizepca that writes to standard output, in a folder with a crabs run and
// the crabs table.
class StandardOutput : public testing::Test {
 protected:
  // Runs before each test, since dir_ belongs to the fixture object and is new each time. The
  // analysis keeps its default file names, which are the run.rep and run-scores.txt that commands_
  // refers to.
  void SetUp() override {
    dir_.write("crabs.dat", sizepca_testing::example_text("crabs.dat"));
    dir_.write("crabs.csv", sizepca_testing::example_text("crabs.csv"));
    sizepca_testing::AnalysisRun run;
    run.components = 5;
    sizepca_testing::run_analysis(run, dir_.path());
  }

  // Returns the launch without starting it, so that a test can first change where standard output
  // leads.
  testing_support::Launch sizepca(const std::vector<std::string>& arguments) const {
    testing_support::Launch launch;
    launch.command = {"sizepca"};
    launch.command.insert(launch.command.end(), arguments.begin(), arguments.end());
    launch.directory = dir_.path();
    return launch;
  }

  // Even commands that write a file with -o belong here, because they report on standard output.
  // Both tests go through the whole list, so a new command that prints is covered by one more
  // line.
  const std::vector<std::vector<std::string>> commands_ = {
      {"--help"},
      {"--version"},
      {"import", "--help"},
      {"export", "--help"},
      {"export", "scores", "--help"},
      {"plot", "--help"},
      {"import", "--group", "sp,sex", "--columns", "4-8", "-o", "t.dat", "crabs.csv"},
      {"export", "eigenvalues", "--report", "run.rep"},
      {"plot", "--report", "run.rep", "--scores", "run-scores.txt", "-o", "p.html"},
  };
  TempDir dir_;
};

// The command line as text, to name the failing command in a message.
std::string shown(const std::vector<std::string>& words) {
  std::string text = "sizepca";
  for (const std::string& word : words) text += " " + word;
  return text;
}

TEST_F(StandardOutput, AFullDiskIsAFailureWithItsMessage) {
  for (const auto& arguments : commands_) {
    testing_support::Launch launch = sizepca(arguments);
    // Linux's /dev/full accepts the opening but fails each write with "No space left on device". A
    // short text such as the version can wait in a buffer until the program ends, so the failure
    // may come only with the last flush and still has to give status 1.
    launch.output_path = "/dev/full";
    testing_support::Process run(launch);
    EXPECT_EQ(run.wait(), testing_support::exited(1)) << shown(arguments);
    EXPECT_EQ(run.errors(), "sizepca: standard output: No space left on device\n")
        << shown(arguments);
  }
}

// As any filter ends when the reader of its output has gone: by SIGPIPE, saying nothing, also
// when it was started with SIGPIPE ignored.
TEST_F(StandardOutput, AReaderThatHasGoneEndsTheCommandQuietly) {
  // 0 stands for no ignored signal. An ignored SIGPIPE is inherited by the started program, and a
  // write to the closed pipe then returns an error instead of ending the process. The same end is
  // expected in both rounds.
  for (const int ignored : {0, SIGPIPE}) {
    for (const auto& arguments : commands_) {
      testing_support::Launch launch = sizepca(arguments);
      launch.output_reader_gone = true;
      launch.ignored = ignored;
      testing_support::Process run(launch);
      // The process has to die of the signal itself, which its parent sees as different from an
      // exit with status 1, the end that a full disk gives.
      EXPECT_EQ(run.wait(), testing_support::killed_by(SIGPIPE)) << shown(arguments);
      EXPECT_EQ(run.errors(), "") << shown(arguments);
    }
  }
}

}  // namespace
