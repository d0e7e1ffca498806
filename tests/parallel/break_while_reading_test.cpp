// Ctrl+C while SHAPEPC reads its data file ends the run at once with "*Break*" and status 255,
// also when the data never end: NULs from /dev/zero, or a pipe that keeps sending numbers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "tests/support/run_program.hpp"

namespace {

using namespace std::chrono_literals;

// The answers up to the data file's dimensions: help skipped, the report to a file.
std::string answers_to_the_read(const std::string& data_file) {
  return "C\nF\nreport.txt\n" + data_file + "\n20000\n500\n";
}

// Starts SHAPEPC on `data_file`, lets it read for a moment, presses Ctrl+C and expects the
// Break within a second.
void expect_break_while_reading(const testing_support::TempDir& dir, const std::string& data_file,
                                int threads) {
  testing_support::RunningProgram shapepc("shapepc", dir.path(),
                                          {{"SIZEPCA_THREADS", std::to_string(threads)}});
  shapepc.type(answers_to_the_read(data_file));
  ASSERT_TRUE(shapepc.wait_for_output("THE NUMBER OF COLUMNS IS...? ", 1, 10s));
  std::this_thread::sleep_for(300ms);
  ASSERT_FALSE(shapepc.wait(0ms).has_value()) << "the read ended by itself";
  shapepc.send_signal(SIGINT);
  const std::optional<int> status = shapepc.wait(1s);
  ASSERT_TRUE(status.has_value()) << "no end within a second of Ctrl+C";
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
  ASSERT_EQ(::mkfifo((dir / "data.fifo").c_str(), 0600), 0);
  std::atomic<bool> stop{false};
  std::thread feeder([&] {
    // Waits for SHAPEPC to open the pipe, then sends rows until it goes away.
    int fd = -1;
    while (fd < 0 && !stop) {
      fd = ::open((dir / "data.fifo").c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) std::this_thread::sleep_for(5ms);
    }
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, 0);
    std::string rows;
    for (int j = 0; j < 2000; ++j) rows += "       1.250000       2.500000 \r\n";
    while (!stop && ::write(fd, rows.data(), rows.size()) > 0) {
      std::this_thread::sleep_for(1ms);
    }
    ::close(fd);
  });
  expect_break_while_reading(dir, "data.fifo", GetParam());
  stop = true;
  feeder.join();
}

INSTANTIATE_TEST_SUITE_P(Threads, BreakWhileReading, ::testing::Values(1, 2, 7));

}  // namespace
