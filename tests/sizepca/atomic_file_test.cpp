// Atomic output files: the target appears whole or not at all, and never over an input.
#include "sizepca/table/files/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "sizepca/table/files/error.hpp"
#include "tests/support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Counts hidden files too, since directory_iterator skips only "." and "..", so a leftover
// temporary file shows up whatever its name.
std::size_t entries(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(AtomicFile, TheTargetAppearsOnlyOnCommit) {
  TempDir dir;
  dir.write("out.csv", "old");
  {
    sizepca::AtomicFile file(dir / "out.csv");
    file.write("new ");
    file.write(std::string(3 << 20, 'x'));  // more than one buffer's worth
    // Three megabytes have been written by now, yet a reader of the target must still get the old
    // text.
    EXPECT_EQ(dir.read("out.csv"), "old");
    EXPECT_EQ(entries(dir.path()), 2u);  // the target and the temporary file
    file.commit();
  }
  // "new " gives the 4 bytes and the run of x the other 3,145,728, so nothing of "old" remains.
  EXPECT_EQ(dir.read("out.csv").size(), 4u + (3u << 20));
  EXPECT_EQ(entries(dir.path()), 1u);
  struct stat info {};
  ASSERT_EQ(::stat((dir / "out.csv").c_str(), &info), 0);
  // The mask can be read only by setting it, so it is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The target must have the mode of an ordinarily created file, for example 0644 under a mask of
  // 022, and not the 0600 that mkstemp gives.
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST(AtomicFile, WithoutCommitNothingChanges) {
  TempDir dir;
  dir.write("out.csv", "old");
  {
    sizepca::AtomicFile file(dir / "out.csv");
    // The closing brace destroys the object uncommitted, before the folder is looked at.
    file.write("half");
  }
  EXPECT_EQ(dir.read("out.csv"), "old");
  EXPECT_EQ(entries(dir.path()), 1u);
}

// A signal that ends the program leaves neither the target nor the temporary file behind.
TEST(AtomicFile, ASignalRemovesTheTemporaryFile) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    TempDir dir;
    const pid_t child = ::fork();
    if (child == 0) {
      sizepca::AtomicFile file(dir / "out.csv");
      file.write(std::string(3 << 20, 'x'));
      ::raise(signal_number);
      // Reached only if the signal did not end the child; the exit then makes WIFSIGNALED false in
      // the parent. _exit also skips destructors, so the child never runs those of `file` and
      // `dir`.
      _exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Cleaning up must not hide the signal: the parent still has to see a death by that signal,
    // not an ordinary exit.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    EXPECT_EQ(entries(dir.path()), 0u) << signal_number;
  }
}

// Root writes into any folder, so as root the attempt runs in a child that has become the
// unprivileged user "nobody"; the child's exit status says what it saw.
TEST(AtomicFile, AFolderThatRefusesTheFileIsNamed) {
  TempDir dir;
  // Opens the parent folder to everyone, so that the refusal comes from `locked` itself and not
  // from the folder above it.
  fs::permissions(dir.path(), fs::perms::all, fs::perm_options::add);
  fs::create_directory(dir / "locked");
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  const std::string expected =
      (dir / "locked" / "out.csv: cannot create: Permission denied").string();
  // Answers with a number because a failed expectation inside the forked child would not reach the
  // parent's test results.
  auto attempt = [&] {
    try {
      sizepca::AtomicFile file(dir / "locked" / "out.csv");
      return 1;
    } catch (const sizepca::DataError& error) {
      return std::string(error.what()) == expected ? 0 : 2;
    }
  };
  if (::geteuid() != 0) {
    EXPECT_EQ(attempt(), 0);
  } else {
    const pid_t child = ::fork();
    if (child == 0) {
      // The group goes first: once setuid has given up root, the process may no longer change its
      // group.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(3);
      _exit(attempt());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: created, 2: another message, 3: no user nobody";
  }
  EXPECT_EQ(entries(dir / "locked"), 0u);
}

TEST(AtomicFile, AnOutputThatIsAnInputIsRefused) {
  TempDir dir;
  dir.write("in.csv", "data");
  fs::create_hard_link(dir / "in.csv", dir / "link.csv");
  const fs::path input = dir / "in.csv";
  const fs::path other = dir / "other.csv";
  // The same file under its own name, a second hard link and a path spelled differently, so
  // comparing path texts would not be enough. The input stands second in the list, after a file
  // that does not exist, so the check must go past the first entry.
  for (const fs::path& output : {dir / "in.csv", dir / "link.csv", dir / "." / "in.csv"}) {
    EXPECT_THROW(sizepca::refuse_output_over_input(output, {&other, &input}), sizepca::DataError)
        << output;
  }
  EXPECT_NO_THROW(sizepca::refuse_output_over_input(dir / "new.csv", {&input}));
  dir.write("unrelated.csv", "x");
  // An existing file may be replaced as long as it is none of the inputs.
  EXPECT_NO_THROW(sizepca::refuse_output_over_input(dir / "unrelated.csv", {&input}));
  EXPECT_EQ(dir.read("in.csv"), "data");
}

}  // namespace
