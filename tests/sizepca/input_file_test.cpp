// Inputs read into memory of the program's own: a regular file that changes while it is read
// (cut short, grown, or rewritten in place) is refused; one left alone is read whole.
#include "sizepca/table/files/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "sizepca/table/files/error.hpp"
#include "tests/support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

std::string failure_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const sizepca::DataError& error) {
    return error.what();
  }
  return "";
}

TEST(InputFile, AFileLeftAloneIsReadWhole) {
  TempDir dir;
  std::string text(3 << 20, 'x');
  text[12345] = '\0';
  dir.write("t.csv", text);
  const sizepca::FileBytes bytes = sizepca::read_file_bytes(dir / "t.csv");
  EXPECT_TRUE(bytes.text() == text);
}

TEST(InputFile, AMissingFileIsNamedWithTheReason) {
  TempDir dir;
  EXPECT_EQ(failure_of([&] { sizepca::read_file_bytes(dir / "nope.csv"); }),
            (dir / "nope.csv").string() + ": No such file or directory");
}

// The file changes between two blocks of the reading, as when another program writes it.
TEST(InputFile, AFileThatChangesWhileReadIsRefused) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> change;
  } cases[] = {
      {"cut short", [](const fs::path& file) { fs::resize_file(file, 100); }},
      {"grown", [](const fs::path& file) { std::ofstream(file, std::ios::app) << "more\n"; }},
      {"rewritten in place, same size",
       [](const fs::path& file) {
         std::fstream(file, std::ios::in | std::ios::out) << "y";
         // A later modification time, whatever the clock's resolution.
         struct stat info {};
         ::stat(file.c_str(), &info);
         timespec times[2] = {info.st_atim, info.st_mtim};
         times[1].tv_sec += 1;
         ::utimensat(AT_FDCWD, file.c_str(), times, 0);
       }},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("t.csv", std::string(1 << 16, 'x'));
    sizepca::InputFile input(dir / "t.csv");
    EXPECT_EQ(input.size_at_start(), 1u << 16);
    std::vector<char> block(1 << 12);
    ASSERT_EQ(input.read(block.data(), block.size()), block.size());
    c.change(dir / "t.csv");
    while (input.read(block.data(), block.size()) > 0) {
    }
    EXPECT_EQ(failure_of([&] { input.check_unchanged(); }),
              (dir / "t.csv").string() + ": changed while being read")
        << c.name;
  }
}

}  // namespace
