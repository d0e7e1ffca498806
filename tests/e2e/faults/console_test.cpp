// The console as the run finds it: standard descriptors closed at the start, a console on a full
// disk, a pipe whose reader has gone.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/faults/fault_runs.hpp"
#include "tests/support/process.hpp"

namespace {

using testing_support::Ending;
using testing_support::exited;
using testing_support::TempDir;

const std::string kTrees = faults::trees_answers("t.rep", "c.txt", "s.txt", "f.txt");

// The report of the trees run with every descriptor in place.
std::string reference_report() {
  TempDir dir;
  faults::copy_example(dir, "trees.dat");
  const testing_support::RunResult full =
      testing_support::run_program("shapepc", kTrees, dir.path());
  EXPECT_EQ(full.status, 0);
  return dir.read("t.rep");
}

// The trees run with its console as `output_path` and `closed` say (see Launch).
std::optional<Ending> run_trees(const TempDir& dir, const std::string& output_path, int closed,
                                std::string* errors = nullptr) {
  testing_support::Launch launch = faults::piped("shapepc", dir.path());
  launch.output_path = output_path;
  launch.closed = closed;
  testing_support::Process program(launch);
  program.type(kTrees);
  program.close_input();
  const std::optional<Ending> ending = program.wait();
  if (errors != nullptr) *errors = program.errors();
  return ending;
}

TEST(ClosedDescriptor, NoFileTakesTheConsolesPlace) {
  const std::string report = reference_report();
  for (int closed : {1, 2}) {
    TempDir dir;
    faults::copy_example(dir, "trees.dat");
    EXPECT_EQ(run_trees(dir, "", closed), exited(0)) << "descriptor " << closed;
    EXPECT_EQ(dir.read("t.rep"), report) << "descriptor " << closed;
  }
}

TEST(ClosedDescriptor, ClosedInputIsTheEndOfInput) {
  TempDir dir;
  testing_support::Launch launch = faults::piped("shapepc", dir.path());
  launch.closed = 0;
  testing_support::Process program(launch);
  EXPECT_EQ(program.wait(), exited(255));
  EXPECT_TRUE(
      testing_support::ends_with_report(program.output(), "Input past end of file", "SHAPEPC"))
      << program.output();
}

TEST(FailingConsole, FullDiskEndsTheRunWithTheReportOnStandardError) {
  TempDir dir;
  faults::copy_example(dir, "trees.dat");
  std::string errors;
  EXPECT_EQ(run_trees(dir, "/dev/full", -1, &errors), exited(255));
  EXPECT_TRUE(testing_support::ends_with_report("\n" + errors, "Disk full", "SHAPEPC")) << errors;
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;  // the report line alone
}

TEST(FailingConsole, PipeWhoseReaderHasGoneEndsTheRunSilently) {
  TempDir dir;
  faults::copy_example(dir, "trees.dat");
  testing_support::Process program(faults::piped("shapepc", dir.path()));
  program.close_output();
  program.type(kTrees);
  program.close_input();
  EXPECT_EQ(program.wait(), exited(255));
  EXPECT_EQ(program.errors(), "");
}

// The peak resident memory of a running process, in bytes (VmHWM of /proc/PID/status).
std::size_t peak_memory(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

// An answer keeps the first 65 536 bytes of its line and drops the rest as it reads it: "H" and
// blanks up to that bound, then 256 MiB of "X", is the answer "H", and reading it costs no more
// memory than a short line.
TEST(AnswerLine, KeepsItsFirst65536BytesAndDropsTheRestAsItReads) {
  TempDir dir;
  testing_support::Process program(faults::piped("shapepc", dir.path()));
  ASSERT_TRUE(program.type("H" + std::string(65535, ' ')));
  const std::string block(1 << 20, 'X');
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(program.type(block)) << "after " << i << " MiB";
  ASSERT_TRUE(program.type("\n"));
  // The help's first page and its pause: the answer was "H".
  ASSERT_TRUE(program.wait_for_output("TYPE C TO CONTINUE, Q TO QUIT...")) << program.output();
  EXPECT_LT(peak_memory(program.pid()), std::size_t{128} << 20);
  program.close_input();
  EXPECT_EQ(program.wait(), exited(255));
  EXPECT_EQ(program.output().find("Redo from start"), std::string::npos);
}

}  // namespace
