// A command's outputs put in place together: each kind of destination kept as it is, refusals
// before anything is written, and signals that leave either the old files or the new ones.
#include "sizepca/table/files/pending_outputs.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "sizepca/table/files/error.hpp"
#include "tests/support/run_program.hpp"
#include "textio/runtime.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

std::size_t entries(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

struct stat status_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

mode_t usual_permissions() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A chain of links that ends at no file yet: the file is made where the last link points, and
// both links stay links.
TEST(PendingOutputs, ALinkChainToNoFileMakesTheFileItNames) {
  TempDir dir;
  fs::create_directory(dir / "data");
  fs::create_symlink("second", dir / "out");
  fs::create_symlink(dir / "data" / "file", dir / "second");
  {
    sizepca::PendingOutputs outputs;
    outputs.add(dir / "out").write("new");
    outputs.commit();
  }
  EXPECT_TRUE(fs::is_symlink(dir / "out"));
  EXPECT_TRUE(fs::is_symlink(dir / "second"));
  EXPECT_EQ(dir.read("data/file"), "new");
  EXPECT_EQ(status_of(dir / "data" / "file").st_mode & 07777, usual_permissions());
  EXPECT_EQ(entries(dir.path()), 3u);
  EXPECT_EQ(entries(dir / "data"), 1u);
}

// A Unix-domain socket bound at `path`, closed on destruction.
struct Socket {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  explicit Socket(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }
  ~Socket() { ::close(fd); }
};

// The second destination of a set is refused: the first one, already prepared, keeps its old
// content, and no temporary file is left beside either.
TEST(PendingOutputs, ARefusedDestinationStopsTheSetBeforeAnythingIsWritten) {
  TempDir dir;
  dir.write("first", "old");
  dir.write("input", "data");
  fs::create_directory(dir / "folder");
  const Socket socket(dir / "socket");
  const fs::path input = dir / "input";
  struct Refusal {
    fs::path second;
    std::string message;
  };
  const Refusal refusals[] = {
      {dir / "folder", (dir / "folder").string() + ": is a directory; choose another output name"},
      {dir / "socket", (dir / "socket").string() +
                           ": is not a regular file, a character device or a FIFO; choose "
                           "another output name"},
      {dir / "." / "first", (dir / "." / "first").string() +
                                ": is already an output of this command (" +
                                (dir / "first").string() + "); choose another output name"},
      {dir / "input", (dir / "input").string() + ": is an input of this command (" +
                          input.string() + "); choose another output name"},
  };
  const std::size_t before = entries(dir.path());
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.second);
    try {
      sizepca::PendingOutputs outputs({input});
      sizepca::AtomicFile& first = outputs.add(dir / "first");
      outputs.add(refusal.second);
      first.write("new");
      outputs.commit();
      ADD_FAILURE() << "not refused";
    } catch (const sizepca::DataError& error) {
      EXPECT_EQ(error.what(), refusal.message);
    }
    EXPECT_EQ(dir.read("first"), "old");
    EXPECT_EQ(entries(dir.path()), before);
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
  }
  // /dev/null may take any number of outputs.
  sizepca::PendingOutputs outputs;
  outputs.add("/dev/null").write("a");
  outputs.add("/dev/null").write("b");
  EXPECT_NO_THROW(outputs.commit());
}

// /dev/stdout is a link to a link (/proc/self/fd/1) to a pipe here: the pipe is written, and
// nothing in /dev is touched.
TEST(PendingOutputs, StandardOutputByNameIsWrittenWhereItIs) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(ends[1], 1);
    ::close(ends[0]);
    ::close(ends[1]);
    try {
      sizepca::PendingOutputs outputs;
      outputs.add("/dev/stdout").write("new");
      outputs.commit();
    } catch (const sizepca::DataError&) {
      _exit(1);
    }
    _exit(0);
  }
  ::close(ends[1]);
  std::string passed;
  char buffer[64];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
    passed.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(passed, "new");
  EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
}

// The end of a child process: the signal that ended it, or 0 for a normal exit.
int ending_signal(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

constexpr const char* kNames[] = {"a.csv", "b.csv", "page.html"};

// SIGTERM arrives after the k-th rename, sent to the process (so another thread may take it);
// the program ends by it once every file has been renamed.
TEST(PendingOutputs, ASignalDuringTheRenamesWaitsForTheLast) {
  for (const bool other_thread : {false, true}) {
    for (std::size_t k = 1; k <= 3; ++k) {
      SCOPED_TRACE(testing::Message() << "after rename " << k << ", other thread " << other_thread);
      TempDir dir;
      for (const char* name : kNames) dir.write(name, "old");
      const pid_t child = ::fork();
      if (child == 0) {
        // A thread that never blocks the signal, as a worker thread of the program would not.
        std::thread idle;
        if (other_thread) idle = std::thread([] { ::pause(); });
        static std::size_t signal_at = 0;
        signal_at = k;
        textio::runtime::temporaries.after_each_rename = [](std::size_t renamed) {
          if (renamed == signal_at) ::kill(::getpid(), SIGTERM);
        };
        sizepca::PendingOutputs outputs;
        sizepca::AtomicFile& page = outputs.add_last(dir / "page.html");
        outputs.add(dir / "a.csv").write("new");
        outputs.add(dir / "b.csv").write("new");
        page.write("new");
        outputs.commit();
        // The signal may still be on its way to the other thread; SIGALRM ends a child that
        // lost it.
        ::alarm(20);
        for (;;) ::pause();
      }
      EXPECT_EQ(ending_signal(child), SIGTERM);
      for (const char* name : kNames) EXPECT_EQ(dir.read(name), "new") << name;
      EXPECT_EQ(entries(dir.path()), 3u);
    }
  }
}

// SIGTERM while the files are being written: the old files stay and every temporary file and
// folder is gone.
TEST(PendingOutputs, ASignalBeforeTheRenamesLeavesTheOldFiles) {
  TempDir dir;
  TempDir temporary;
  for (const char* name : kNames) dir.write(name, "old");
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("TMPDIR", temporary.path().c_str(), 1);
    sizepca::PendingOutputs outputs;
    for (const char* name : kNames) outputs.add(dir / name).write(std::string(3 << 20, 'x'));
    const sizepca::TemporaryFolder work("work", "the test");
    std::FILE* file = std::fopen((work.path() / "figure.svg").c_str(), "w");
    std::fputs("half", file);
    std::fclose(file);
    ::raise(SIGTERM);
    _exit(0);
  }
  EXPECT_EQ(ending_signal(child), SIGTERM);
  for (const char* name : kNames) EXPECT_EQ(dir.read(name), "old") << name;
  EXPECT_EQ(entries(dir.path()), 3u);
  EXPECT_EQ(entries(temporary.path()), 0u);
}

}  // namespace
