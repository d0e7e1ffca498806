// An output name that would destroy one of the run's own files, open or already closed, is
// refused before anything is emptied; devices and files the run has not touched are not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/faults/fault_runs.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;
using testing_support::TempDir;

struct Refusal {
  const char* name;
  const char* correlations;
  const char* scores;
  const char* size_free;
  const char* kept;  // the file that must stay byte for byte as it was
};

std::ostream& operator<<(std::ostream& out, const Refusal& refusal) {
  return out << refusal.name;
}

class OwnFileAsOutput : public testing::TestWithParam<Refusal> {};

TEST_P(OwnFileAsOutput, IsRefusedAndTheFileKept) {
  const Refusal& refusal = GetParam();
  // The file to keep as a full run with other names leaves it.
  TempDir reference;
  faults::copy_example(reference, "trees.dat");
  const RunResult full = testing_support::run_program(
      "shapepc", faults::trees_answers("t.rep", "c.txt", "s.txt", "f.txt"), reference.path());
  ASSERT_EQ(full.status, 0) << full.output;

  TempDir dir;
  faults::copy_example(dir, "trees.dat");
  ASSERT_EQ(::link((dir / "trees.dat").c_str(), (dir / "alias.dat").c_str()), 0);
  const RunResult result = testing_support::run_program(
      "shapepc",
      faults::trees_answers("t.rep", refusal.correlations, refusal.scores, refusal.size_free),
      dir.path());
  EXPECT_EQ(result.status, 255);
  EXPECT_TRUE(testing_support::ends_with_report(result.output, "Path/File access error", "SHAPEPC"))
      << result.output;
  const std::string kept = refusal.kept;
  EXPECT_EQ(dir.read(kept), reference.read(kept == "alias.dat" ? "trees.dat" : kept));
}

INSTANTIATE_TEST_SUITE_P(
    Names, OwnFileAsOutput,
    testing::Values(Refusal{"DataFileAsCorrelations", "trees.dat", "s.txt", "f.txt", "trees.dat"},
                    Refusal{"DataFileAsScores", "c.txt", "trees.dat", "f.txt", "trees.dat"},
                    Refusal{"DataFileAsSizeFree", "c.txt", "s.txt", "trees.dat", "trees.dat"},
                    Refusal{"DataFileByAnotherPath", "c.txt", "./trees.dat", "f.txt", "trees.dat"},
                    Refusal{"DataFileByAHardLink", "c.txt", "alias.dat", "f.txt", "alias.dat"},
                    Refusal{"CorrelationsAsScores", "c.txt", "c.txt", "f.txt", "c.txt"},
                    Refusal{"ScoresAsSizeFree", "c.txt", "s.txt", "s.txt", "s.txt"}),
    [](const testing::TestParamInfo<Refusal>& test) { return std::string(test.param.name); });

TEST(OwnFileAsOutput, DevicesAndUntouchedFilesAreNotRefused) {
  TempDir dir;
  faults::copy_example(dir, "trees.dat");
  dir.write("old.txt", "an earlier run's scores\r\n");
  const RunResult result = testing_support::run_program(
      "shapepc", faults::trees_answers("t.rep", "/dev/null", "old.txt", "/dev/null"), dir.path());
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(dir.read("old.txt"), "an earlier run's scores\r\n");
}

// Devices hold nothing to lose: /dev/null, or a FIFO, may take the report and every other output
// at once (the report stays open while the other files are written).
TEST(OwnFileAsOutput, ADeviceMayTakeOutputsOpenAtOnce) {
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "/dev/null");
    TempDir dir;
    faults::copy_example(dir, "trees.dat");
    const std::string device = fifo ? (dir / "fifo").string() : "/dev/null";
    std::string passed;
    std::thread reader;
    if (fifo) {
      ASSERT_EQ(::mkfifo(device.c_str(), 0600), 0);
      reader = std::thread([&] {
        const int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[4096];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
          passed.append(buffer, static_cast<std::size_t>(n));
        }
        if (fd >= 0) ::close(fd);
      });
    }
    const RunResult result = testing_support::run_program(
        "shapepc", faults::trees_answers(device, device, device, device), dir.path());
    if (reader.joinable()) reader.join();
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.find("Path/File access error"), std::string::npos);
    if (fifo) {
      // The report came through the FIFO.
      EXPECT_NE(passed.find("PRINCIPAL COMPONENT ANALYSIS"), std::string::npos);
      EXPECT_TRUE(fs::is_fifo(device));
    }
  }
}

}  // namespace
