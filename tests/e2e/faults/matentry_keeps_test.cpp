// MATENTRY keeps what was typed: however the run ends between the first value and the
// confirmation, the data file holds the values entered so far, with their corrections.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/faults/fault_runs.hpp"
#include "tests/support/process.hpp"
#include "textio/number_format.hpp"

namespace {

using testing_support::Ending;
using testing_support::exited;
using testing_support::killed_by;
using testing_support::TempDir;

// The data file's line of these values: their 15-character fields, one blank, CR LF.
std::string data_line(const std::vector<float>& values) {
  std::string line;
  for (float value : values) line += textio::template_format(value, "########.######");
  return line + " \r\n";
}

struct EndingCase {
  const char* name;
  std::function<void(testing_support::Process&)> end;  // ends the run at a prompt
  Ending ending;
  const char* report;  // the message of the report that ends the console; nullptr: "*Break*"
};

// The console ends as the ending says: with its report line, or with "*Break*".
bool ends_as(const std::string& output, const char* report) {
  if (report != nullptr) return testing_support::ends_with_report(output, report, "MATENTRY");
  const std::string line = "\n*Break*\n";
  return output.size() >= line.size() &&
         output.compare(output.size() - line.size(), line.size(), line) == 0;
}

std::ostream& operator<<(std::ostream& out, const EndingCase& ending) {
  return out << ending.name;
}

std::vector<EndingCase> endings() {
  const auto signal = [](int number) {
    return [number](testing_support::Process& program) { program.send_signal(number); };
  };
  return {
      {"EndOfInput", [](testing_support::Process& program) { program.close_input(); }, exited(255),
       "Input past end of file"},
      {"Break", signal(SIGINT), exited(255), nullptr},
      {"Sigterm", signal(SIGTERM), killed_by(SIGTERM), nullptr},
      {"Sighup", signal(SIGHUP), killed_by(SIGHUP), nullptr},
  };
}

// Prompts before the n-th value: the file name and the two counts.
constexpr int kPromptsBeforeValues = 3;

class MatentryEnding : public testing::TestWithParam<EndingCase> {};

TEST_P(MatentryEnding, DuringEntryKeepsTheCompleteRowsAndThePartialRow) {
  TempDir dir;
  dir.write("m.txt", "old contents\r\n");
  testing_support::Process program(faults::piped("matentry", dir.path()));
  program.type(testing_support::answers_text({"m.txt", "2", "2", "1.5", "-2", "3"}));
  ASSERT_TRUE(program.wait_for_output("? ", kPromptsBeforeValues + 4)) << program.output();
  GetParam().end(program);
  EXPECT_EQ(program.wait(), GetParam().ending) << program.output();
  EXPECT_TRUE(ends_as(program.output(), GetParam().report)) << program.output();
  EXPECT_EQ(dir.read("m.txt"), data_line({1.5f, -2}) + data_line({3}));
}

TEST_P(MatentryEnding, DuringTheReviewKeepsTheCorrections) {
  TempDir dir;
  testing_support::Process program(faults::piped("matentry", dir.path()));
  // Row 1's second value corrected to 7; the run ends at the change question shown again.
  program.type(
      testing_support::answers_text({"m.txt", "2", "2", "1", "2", "3", "4", "Y", "Y", "2", "7"}));
  ASSERT_TRUE(program.wait_for_output("DO YOU WANT TO CHANGE ANY VALUES?", 2)) << program.output();
  ASSERT_TRUE(program.wait_for_output("? ", kPromptsBeforeValues + 4 + 5)) << program.output();
  GetParam().end(program);
  EXPECT_EQ(program.wait(), GetParam().ending) << program.output();
  EXPECT_TRUE(ends_as(program.output(), GetParam().report)) << program.output();
  EXPECT_EQ(dir.read("m.txt"), data_line({1, 7}) + data_line({3, 4}));
}

INSTANTIATE_TEST_SUITE_P(Endings, MatentryEnding, testing::ValuesIn(endings()),
                         [](const testing::TestParamInfo<EndingCase>& test) {
                           return std::string(test.param.name);
                         });

TEST(MatentryEnding, ConsoleCutOffKeepsTheValueTypedLast) {
  TempDir dir;
  testing_support::Process program(faults::piped("matentry", dir.path()));
  program.type(testing_support::answers_text({"m.txt", "1", "3", "1", "2"}));
  ASSERT_TRUE(program.wait_for_output("? ", kPromptsBeforeValues + 3)) << program.output();
  program.close_output();
  program.type("8\n");  // stored, then the next prompt finds no reader
  EXPECT_EQ(program.wait(), exited(255));
  EXPECT_EQ(program.errors(), "");
  EXPECT_EQ(dir.read("m.txt"), data_line({1, 2, 8}));
}

// Whether the process waits in write(2) on a descriptor other than the console's.
bool waits_writing_a_file(pid_t pid) {
  return testing_support::comes_to_wait_in(
      pid, [](long number, const std::string& fd) { return number == SYS_write && fd != "0x1"; });
}

TEST(MatentryEnding, BreakDuringTheWriteLetsTheFileBeCompleted) {
  // The data file is a FIFO that the test reads only after the break: the write waits for it.
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "m.fifo").c_str(), 0600), 0);
  const int reader = ::open((dir / "m.fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  constexpr int kSide = 100;  // 100 rows of 100 fields: more than the buffer and the FIFO hold
  std::vector<std::string> typed{"m.fifo", std::to_string(kSide), std::to_string(kSide)};
  typed.insert(typed.end(), kSide * kSide, "1");
  typed.push_back("N");
  testing_support::Process program(faults::piped("matentry", dir.path()));
  program.type(testing_support::answers_text(typed));
  ASSERT_TRUE(program.wait_for_output("DO YOU WANT TO DOUBLE CHECK")) << program.output();
  ASSERT_TRUE(waits_writing_a_file(program.pid()));
  program.send_signal(SIGINT);

  ::fcntl(reader, F_SETFL, 0);
  std::string written;
  char block[65536];
  for (ssize_t n; (n = ::read(reader, block, sizeof block)) > 0;) {
    written.append(block, static_cast<std::size_t>(n));
  }
  ::close(reader);
  EXPECT_EQ(program.wait(), exited(255));
  EXPECT_TRUE(ends_as(program.output(), nullptr)) << program.output();
  EXPECT_EQ(program.output().find("THE DATA HAVE BEEN WRITTEN"), std::string::npos);
  std::string expected;
  for (int row = 0; row < kSide; ++row) expected += data_line(std::vector<float>(kSide, 1.0f));
  EXPECT_EQ(written, expected);
}

TEST(MatentryEnding, BeforeTheFirstValueTheFileStaysEmpty) {
  TempDir dir;
  dir.write("m.txt", "old contents\r\n");
  const testing_support::RunResult result = testing_support::run_program(
      "matentry", testing_support::answers_text({"m.txt", "2", "2"}), dir.path());
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(dir.read("m.txt"), "");
}

}  // namespace
