// Where `sizepca import -o` puts its files: a device or FIFO is written, never replaced, and gets
// no sidecars; a link leads to the file replaced; a file keeps its permissions; a destination in
// the way stops the command before any file is written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.hpp"
#include "textio/number_reader.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;
using testing_support::TempDir;

const std::string kTable = "A,B\n1,2\n3,4\n";
const std::vector<float> kValues = {1, 2, 3, 4};
// The sidecars of that table, as their rules give them: no labels or groups, the header's names.
const std::string kSpecimens = "row,label,group\n1,,\n2,,\n";
const std::string kVariables = "column,name\n1,A\n2,B\n";
// Without --columns the import names the columns it took.
const std::string kColumnsTaken =
    "sizepca: t.csv: the measurements are columns 1-2 (A, B); --columns chooses others\n";

RunResult import(const TempDir& dir, const std::string& output) {
  return testing_support::run_program("sizepca", "", dir.path(), {},
                                      {"import", "-o", output, "t.csv"});
}

// The numbers of a data file as the programs read them (those before the end of the text).
std::vector<float> read_back(const std::string& text) {
  auto reader = textio::NumberReader::from_text(text);
  std::vector<float> values;
  try {
    for (std::size_t i = 0; i < kValues.size(); ++i) values.push_back(reader.next());
  } catch (...) {  // the end of the file, as the programs' reading rule meets it
  }
  return values;
}

struct stat status_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// Everything the program writes to a FIFO, read on a thread of its own. The test holds the FIFO
// open for writing too, so that the reader never waits for a writer that may never come: once
// the program has ended, a NUL from the test marks the end of what it wrote.
class FifoReader {
 public:
  explicit FifoReader(const fs::path& fifo)
      : fd_(::open(fifo.c_str(), O_RDWR | O_CLOEXEC)), thread_([this] {
          char buffer[4096];
          for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            text_.append(buffer, static_cast<std::size_t>(n));
            if (text_.back() == '\0') break;
          }
        }) {}
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  ~FifoReader() {
    if (thread_.joinable()) text();
    ::close(fd_);
  }
  // What came through; call once the program has ended.
  std::string text() {
    const char end = '\0';
    if (::write(fd_, &end, 1) != 1) return "";
    thread_.join();
    return text_.substr(0, text_.size() - 1);
  }

 private:
  int fd_;
  std::string text_;
  std::thread thread_;
};

struct Destination {
  const char* name;
  const char* output;  // what -o names
  // Makes the destination; false when this system cannot (the case is then skipped).
  std::function<bool(const TempDir&)> make;
  // What must hold afterwards; `passed` is what a FIFO passed on.
  std::function<void(const TempDir&, const std::string& passed)> check;
};

TEST(ImportOutputs, EachKindOfDestinationIsKeptAsItIs) {
  const Destination destinations[] = {
      {"a character device made with mknod", "mynull",
       [](const TempDir& dir) {
         if (::mknod((dir / "mynull").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) return false;
         const int fd = ::open((dir / "mynull").c_str(), O_WRONLY | O_CLOEXEC);
         if (fd >= 0) ::close(fd);
         return fd >= 0;
       },
       [](const TempDir& dir, const std::string&) {
         const struct stat info = status_of(dir / "mynull");
         EXPECT_TRUE(S_ISCHR(info.st_mode));
         EXPECT_EQ(info.st_rdev, ::makedev(1, 3));
       }},
      {"a FIFO", "pipe.dat",
       [](const TempDir& dir) { return ::mkfifo((dir / "pipe.dat").c_str(), 0600) == 0; },
       [](const TempDir& dir, const std::string& passed) {
         EXPECT_TRUE(S_ISFIFO(status_of(dir / "pipe.dat").st_mode));
         EXPECT_EQ(read_back(passed), kValues);
       }},
      {"a symbolic link to a file in another folder", "link.dat",
       [](const TempDir& dir) {
         fs::create_directory(dir / "data");
         dir.write("data/real.dat", "old");
         fs::create_symlink("data/real.dat", dir / "link.dat");
         return true;
       },
       [](const TempDir& dir, const std::string&) {
         ASSERT_TRUE(fs::is_symlink(dir / "link.dat"));
         EXPECT_EQ(fs::read_symlink(dir / "link.dat"), "data/real.dat");
         EXPECT_EQ(read_back(dir.read("data/real.dat")), kValues);
         EXPECT_EQ(std::distance(fs::directory_iterator(dir / "data"), {}), 1);
       }},
      {"a file of mode 0600", "private.dat",
       [](const TempDir& dir) {
         dir.write("private.dat", "old");
         return ::chmod((dir / "private.dat").c_str(), 0600) == 0;
       },
       [](const TempDir& dir, const std::string&) {
         EXPECT_EQ(status_of(dir / "private.dat").st_mode & 07777, 0600u);
         EXPECT_EQ(read_back(dir.read("private.dat")), kValues);
       }},
      // Root replacing a user's file leaves it the user's.
      {"a file of another owner", "theirs.dat",
       [](const TempDir& dir) {
         dir.write("theirs.dat", "old");
         return ::chown((dir / "theirs.dat").c_str(), 65534, 65534) == 0 && ::geteuid() != 65534;
       },
       [](const TempDir& dir, const std::string&) {
         const struct stat info = status_of(dir / "theirs.dat");
         EXPECT_EQ(info.st_uid, 65534u);
         EXPECT_EQ(info.st_gid, 65534u);
         EXPECT_EQ(read_back(dir.read("theirs.dat")), kValues);
       }},
  };
  for (const Destination& destination : destinations) {
    SCOPED_TRACE(destination.name);
    TempDir dir;
    dir.write("t.csv", kTable);
    if (!destination.make(dir)) {
      std::printf("skipped: %s cannot be made here\n", destination.name);
      continue;
    }
    std::optional<FifoReader> reader;
    if (fs::is_fifo(dir / destination.output)) reader.emplace(dir / destination.output);
    struct stat before {};
    ::stat((dir / destination.output).c_str(), &before);
    const bool device = S_ISCHR(before.st_mode) || S_ISFIFO(before.st_mode);
    const RunResult run = import(dir, destination.output);
    EXPECT_EQ(run.status, 0) << run.errors;
    destination.check(dir, reader ? reader->text() : "");
    // The sidecars go beside a file, as regular files; a device or FIFO gets none, and is told.
    const std::string stem = fs::path(destination.output).replace_extension().string();
    const std::string specimens = stem + ".specimens.csv";
    const std::string variables = stem + ".variables.csv";
    if (device) {
      EXPECT_EQ(run.errors, "sizepca: " + std::string(destination.output) +
                                " is not a regular file: its sidecars " + specimens + " and " +
                                variables + " are not written\n" + kColumnsTaken);
      EXPECT_FALSE(dir.exists(specimens));
      EXPECT_FALSE(dir.exists(variables));
    } else {
      EXPECT_EQ(run.errors, kColumnsTaken);
      EXPECT_EQ(dir.read(specimens), kSpecimens);
      EXPECT_EQ(dir.read(variables), kVariables);
    }
  }
}

// A sidecar's name taken by a directory: refused before any file is written, so the data file
// of an earlier import stays as it was.
TEST(ImportOutputs, ASidecarNameThatIsADirectoryLeavesTheDataFileAsItWas) {
  TempDir dir;
  dir.write("t.csv", kTable);
  dir.write("t.dat", "an earlier import\r\n");
  fs::create_directory(dir / "t.variables.csv");
  const RunResult run = import(dir, "t.dat");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "sizepca: t.variables.csv: is a directory; choose another output name\n");
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(dir.read("t.dat"), "an earlier import\r\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"t.csv", "t.dat", "t.variables.csv"}));
  EXPECT_TRUE(fs::is_empty(dir / "t.variables.csv"));
}

}  // namespace
