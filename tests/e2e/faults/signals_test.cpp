// SIGTERM, SIGHUP and Ctrl+C at a prompt and while a file is being opened: the run ends as a
// break does, every file written out and closed with what it had, and a termination signal
// then ends the process itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <string>

#include "tests/e2e/faults/fault_runs.hpp"
#include "tests/support/process.hpp"

namespace {

using testing_support::Ending;
using testing_support::exited;
using testing_support::killed_by;
using testing_support::TempDir;

// The trees run's answers up to the component count, where the run waits.
const std::string kUpToTheCount =
    testing_support::answers_text({"C", "F", "t.rep", "trees.dat", "31", "3", "N", "Y", "c.txt"});
constexpr const char* kCountPrompt = "THE USUAL NUMBER (AND THE MAXIMUM) IS  3  ...? ";

struct SignalCase {
  const char* name;
  int signal;
  Ending ending;
};

std::ostream& operator<<(std::ostream& out, const SignalCase& signal) {
  return out << signal.name;
}

bool ends_with_break(const std::string& output) {
  const std::string line = "\n*Break*\n";
  return output.size() >= line.size() &&
         output.compare(output.size() - line.size(), line.size(), line) == 0;
}

class SignalAtAPrompt : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalAtAPrompt, EndsLikeABreakWithEveryFileWritten) {
  // The files as answers that run out at the same prompt leave them.
  TempDir reference;
  faults::copy_example(reference, "trees.dat");
  ASSERT_EQ(testing_support::run_program("shapepc", kUpToTheCount, reference.path()).status, 255);

  TempDir dir;
  faults::copy_example(dir, "trees.dat");
  testing_support::Process program(faults::piped("shapepc", dir.path()));
  program.type(kUpToTheCount);
  ASSERT_TRUE(program.wait_for_output(kCountPrompt)) << program.output();
  program.send_signal(GetParam().signal);
  EXPECT_EQ(program.wait(), GetParam().ending) << program.output();
  EXPECT_TRUE(ends_with_break(program.output())) << program.output();
  EXPECT_EQ(dir.read("t.rep"), reference.read("t.rep"));
  EXPECT_EQ(dir.read("c.txt"), reference.read("c.txt"));
  EXPECT_NE(dir.read("t.rep"), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAtAPrompt,
                         testing::Values(SignalCase{"Interrupt", SIGINT, exited(255)},
                                         SignalCase{"Terminate", SIGTERM, killed_by(SIGTERM)},
                                         SignalCase{"HangUp", SIGHUP, killed_by(SIGHUP)}),
                         [](const testing::TestParamInfo<SignalCase>& test) {
                           return std::string(test.param.name);
                         });

TEST(SignalAtAPrompt, HangUpIgnoredFromTheStartStaysIgnored) {
  TempDir dir;
  faults::copy_example(dir, "trees.dat");
  testing_support::Launch launch = faults::piped("shapepc", dir.path());
  launch.ignored = SIGHUP;
  testing_support::Process program(launch);
  program.type(kUpToTheCount);
  ASSERT_TRUE(program.wait_for_output(kCountPrompt)) << program.output();
  program.send_signal(SIGHUP);
  // The run goes on to its end as if nothing had come.
  program.type(testing_support::answers_text({"3", "N", "N"}));
  program.close_input();
  EXPECT_EQ(program.wait(), exited(0)) << program.output();
}

bool waits_in_open(pid_t pid) {
  return testing_support::comes_to_wait_in(pid, [](long number, const std::string&) {
    return number == SYS_openat || number == SYS_open;
  });
}

// A data file of `rows` by `columns` values from 1 to 100, drawn with a fixed seed.
std::string data_file(int rows, int columns) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> value(1, 100);
  std::string text;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) text += std::to_string(value(random)) + " ";
    text += "\r\n";
  }
  return text;
}

TEST(SignalWhileWriting, TerminationEndsARunWhoseConsoleIsNoLongerRead) {
  // A correlation matrix of 120 variables printed: far more than a pipe holds.
  const std::string answers =
      testing_support::answers_text({"C", "F", "t.rep", "wide.dat", "150", "120", "Y", "N"});
  TempDir reference;
  reference.write("wide.dat", data_file(150, 120));
  ASSERT_EQ(testing_support::run_program("shapepc", answers, reference.path()).status, 255);

  TempDir dir;
  dir.write("wide.dat", data_file(150, 120));
  testing_support::Process program(faults::piped("shapepc", dir.path()));
  program.type(answers);
  program.close_input();
  ASSERT_TRUE(testing_support::comes_to_wait_in(
      program.pid(), [](long number, const std::string&) { return number == SYS_write; }));
  program.send_signal(SIGTERM);
  EXPECT_EQ(program.wait(std::chrono::seconds(10), false), killed_by(SIGTERM));
  const std::string report = dir.read("t.rep");
  EXPECT_NE(report, "");
  EXPECT_EQ(reference.read("t.rep").compare(0, report.size(), report), 0);
}

TEST(SignalWhileOpening, BreakEndsTheWaitForAFifosWriter) {
  TempDir reference;
  ASSERT_EQ(testing_support::run_program(
                "shapepc", testing_support::answers_text({"C", "F", "t.rep"}), reference.path())
                .status,
            255);
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  testing_support::Process program(faults::piped("shapepc", dir.path()));
  program.type(testing_support::answers_text({"C", "F", "t.rep", "fifo"}));
  ASSERT_TRUE(waits_in_open(program.pid())) << program.output();
  program.send_signal(SIGINT);
  EXPECT_EQ(program.wait(), exited(255)) << program.output();
  EXPECT_TRUE(ends_with_break(program.output())) << program.output();
  EXPECT_EQ(dir.read("t.rep"), reference.read("t.rep"));
  EXPECT_NE(dir.read("t.rep"), "");
}

}  // namespace
