// Ctrl+C while SHAPEPC reads its data file ends the run at once with "*Break*" and status 255,
// also when the data never end: NULs from /dev/zero, or a pipe that keeps sending numbers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/run_program.hpp"

namespace {

using namespace std::chrono_literals;

// The answers up to the data file's dimensions: help skipped, the report to a file.
std::string answers_to_the_read(const std::string& data_file) {
  return "C\nF\nreport.txt\n" + data_file + "\n20000\n500\n";
}

// How many bytes the process has read so far, from every source (/proc/PID/io).
std::uint64_t bytes_read(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  std::uint64_t count = 0;
  while (io >> name >> count) {
    if (name == "rchar:") return count;
  }
  return 0;
}

// Starts SHAPEPC on `data_file`, waits until it has read a megabyte of the data (far more than
// the answers), presses Ctrl+C and expects the Break: the data never end, so the run can only
// end by it.
void expect_break_while_reading(const testing_support::TempDir& dir, const std::string& data_file,
                                int threads) {
  testing_support::RunningProgram shapepc("shapepc", dir.path(),
                                          {{"SIZEPCA_THREADS", std::to_string(threads)}});
  shapepc.type(answers_to_the_read(data_file));
  ASSERT_TRUE(shapepc.wait_for_output("THE NUMBER OF COLUMNS IS...? ", 1, 60s));
  const pid_t pid = shapepc.process().pid();
  testing_support::eventually(
      [&] { return bytes_read(pid) >= (1u << 20) || shapepc.process().ended(); });
  ASSERT_FALSE(shapepc.process().ended()) << "the read ended by itself";
  shapepc.send_signal(SIGINT);
  const std::optional<int> status = shapepc.wait(60s);
  ASSERT_TRUE(status.has_value()) << "no end after Ctrl+C";
  EXPECT_EQ(*status, 255);
  const std::string output = shapepc.output();
  EXPECT_TRUE(output.ends_with("\n*Break*\n")) << output.substr(output.size() - 100);
}

class BreakWhileReading : public ::testing::TestWithParam<int> {};

TEST_P(BreakWhileReading, AnEndlessRunOfNuls) {
  testing_support::TempDir dir;
  expect_break_while_reading(dir, "/dev/zero", GetParam());
}

TEST_P(BreakWhileReading, APipeThatKeepsSendingNumbers) {
  std::signal(SIGPIPE, SIG_IGN);
  testing_support::TempDir dir;
  const std::string fifo = (dir / "data.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread feeder([&] {
    // Opening waits for SHAPEPC to open the pipe; the rows go until it has gone (EPIPE).
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    std::string rows;
    for (int j = 0; j < 2000; ++j) rows += "       1.250000       2.500000 \r\n";
    while (::write(fd, rows.data(), rows.size()) > 0) {
    }
    ::close(fd);
  });
  expect_break_while_reading(dir, "data.fifo", GetParam());
  // A run that never opened the pipe leaves the feeder waiting to open it: a reader that comes
  // and goes frees it, and its next write finds no reader.
  const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  if (release >= 0) ::close(release);
  feeder.join();
}

INSTANTIATE_TEST_SUITE_P(Threads, BreakWhileReading, ::testing::Values(1, 2, 7));

}  // namespace
