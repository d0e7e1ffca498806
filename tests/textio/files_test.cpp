// Files by number: opening, reading, writing, the printer, and the names refused.
#include "textio/files.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/run_program.hpp"
#include "tests/textio/fatal_expect.hpp"

namespace {

using namespace textio;

// Each test works in a fresh current directory and leaves no file open.
class Files : public testing::Test {
 protected:
  // The old directory is read while the members are initialised, before the body changes it.
  // Unsetting the variable keeps a printer path from the environment or an earlier test out of
  // this one.
  Files() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
    ::unsetenv("SIZEPCA_PRINTER");
  }
  ~Files() override {
    // Files are closed first, quietly because a destructor must not throw, even after a test that
    // ended on a full disk. The old directory is restored here, before the members, dir_ among
    // them, are destroyed.
    close_all_files_quietly();
    std::filesystem::current_path(previous_);
  }

  testing_support::TempDir dir_;
  std::filesystem::path previous_;
};

TEST(PrinterName, LettersInEitherCase) {
  for (const char* name : {"LPT1:", "lpt1:", "Lpt1:", "lPT1:"}) EXPECT_TRUE(is_printer_name(name));
  // The whole name has to match: a missing colon, a blank at either end or a further letter makes
  // it an ordinary name.
  for (const char* name : {"LPT1", "LPT1: ", " LPT1:", "LPT2:", "LPT1:X", ""}) {
    EXPECT_FALSE(is_printer_name(name)) << '"' << name << '"';
  }
}

TEST_F(Files, ReadsNumbersAndWritesLines) {
  dir_.write("in.txt", "1 2\r\n3\r\n");
  open_input(1, "in.txt");
  open_output(3, "out.txt");
  // Reading runs on over the line end: two numbers come from the first line and the third from the
  // second, while each is written as a line of its own.
  for (int i = 0; i < 3; ++i) output_file(3).line(free_format(read_number(1)));
  EXPECT_FATAL(read_number(1), "Input past end of file");
  close_all_files();
  EXPECT_EQ(dir_.read("out.txt"), " 1 \r\n 2 \r\n 3 \r\n");
}

TEST_F(Files, OutputIsEmptiedWhenOpened) {
  dir_.write("out.txt", "OLD CONTENT");
  open_output(2, "out.txt");
  close_file(2);
  EXPECT_EQ(dir_.read("out.txt"), "");
}

// A large file is emptied beside the run, and what is written to it handed to the system as it
// goes: whatever ends the file's use, nothing of the old content is left after it, and what was
// written is all there is.
TEST_F(Files, LargeOutputIsEmptiedHoweverItsUseEnds) {
  // The endings capture nothing, so they convert to plain function pointers; the file number 2 is
  // therefore fixed in them and must match the one opened in the loop.
  struct Ending {
    const char* name;
    int lines;  // of "NEW LINE", before the end
    void (*end)();
  };
  constexpr int kManyLines = 3 << 20;  // 30 MiB, handed over several times while written
  const Ending endings[] = {
      {"written, then closed", 1, [] { close_file(2); }},
      {"closed unwritten", 0, [] { close_file(2); }},
      {"written, then closed at a fatal end", 1, [] { close_all_files_quietly(); }},
      {"written at length, then closed", kManyLines, [] { close_file(2); }},
      {"written at length, then closed at a fatal end", kManyLines,
       [] { close_all_files_quietly(); }},
  };
  for (const Ending& ending : endings) {
    // A name of its own each time: a file the run has written may not be emptied again.
    const std::string name = std::string(ending.name) + ".txt";
    // 9 MiB of old text is far longer than one written line and shorter than the 30 MiB case, so a
    // tail left behind would show in the short cases.
    dir_.write(name, std::string(std::size_t{9} << 20, 'x'));
    open_output(2, name);
    for (int line = 0; line < ending.lines; ++line) output_file(2).line("NEW LINE");
    ending.end();
    std::string expected;
    for (int line = 0; line < ending.lines; ++line) expected += "NEW LINE\r\n";
    // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of text.
    EXPECT_TRUE(dir_.read(name) == expected) << ending.name;
  }
}

struct OpenFailure {
  bool output;
  std::string name;
  const char* message;
};

TEST_F(Files, OpenFailuresMapToMessages) {
  std::filesystem::create_directory(dir_ / "sub");
  dir_.write("plain", "x");
  // "plain" is a regular file, so a name below it fails on its path, not on a missing file. The
  // 300 letters exceed the 255 bytes that common file systems allow for one name. All cases use
  // number 1, so they also rely on a refused opening leaving it free.
  const OpenFailure cases[] = {
      {false, "missing.txt", "File not found"},
      {false, "nodir/missing.txt", "Path not found"},
      {false, "plain/missing.txt", "Path not found"},
      {false, "sub", "Path/File access error"},
      {false, "", "Bad file name"},
      {false, std::string(300, 'n'), "Bad file name"},
      {true, "nodir/out.txt", "Path not found"},
      {true, "plain/out.txt", "Path not found"},
      {true, "sub", "Path/File access error"},
      {true, "", "Bad file name"},
      {true, std::string(300, 'n'), "Bad file name"},
  };
  for (const auto& c : cases) {
    EXPECT_FATAL(c.output ? open_output(1, c.name) : open_input(1, c.name), c.message)
        << (c.output ? "output " : "input ") << c.name;
  }
}

TEST_F(Files, ReadOnlyFileIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  dir_.write("locked", "1");
  std::filesystem::permissions(dir_ / "locked", std::filesystem::perms::owner_read);
  EXPECT_FATAL(open_output(1, "locked"), "Path/File access error");
}

TEST_F(Files, FileOpenForOutputCannotBeOpenedAgain) {
  open_output(3, "out.txt");
  output_file(3).line("KEPT");
  // A second opening is refused for output and for input alike, and "./out.txt" shows that another
  // spelling of the name does not get round it. The line written before must survive all three
  // attempts.
  EXPECT_FATAL(open_output(2, "out.txt"), "Path/File access error");
  EXPECT_FATAL(open_output(2, "./out.txt"), "Path/File access error");
  EXPECT_FATAL(open_input(1, "out.txt"), "Path/File access error");
  close_all_files();
  EXPECT_EQ(dir_.read("out.txt"), "KEPT\r\n");
}

TEST_F(Files, InputNamedAsOutputIsLeftIntact) {
  dir_.write("data.txt", "1 2 3\r\n");
  std::filesystem::create_symlink("data.txt", dir_ / "alias.txt");
  open_input(1, "data.txt");
  // Opening for output would empty the file under its reader, so it is refused, also through the
  // symbolic link. Number 1 then still reads from the start of the data.
  EXPECT_FATAL(open_output(3, "data.txt"), "Path/File access error");
  EXPECT_FATAL(open_output(3, "alias.txt"), "Path/File access error");
  EXPECT_EQ(dir_.read("data.txt"), "1 2 3\r\n");
  EXPECT_EQ(read_number(1), 1.0f);
}

TEST_F(Files, SameInputTwice) {
  dir_.write("data.txt", "5 6");
  open_input(1, "data.txt");
  open_input(2, "data.txt");
  // Each number keeps its own place in the file: reading 5 through number 1 does not move number
  // 2, which also gets 5 first.
  EXPECT_EQ(read_number(1), 5.0f);
  EXPECT_EQ(read_number(2), 5.0f);
  EXPECT_EQ(read_number(1), 6.0f);
}

TEST_F(Files, FilesTheRunHasClosedAreNotEmptiedByAnOutput) {
  dir_.write("data.txt", "1 2 3\r\n");
  open_input(1, "data.txt");
  close_file(1);
  open_output(2, "written.txt");
  output_file(2).line("KEPT");
  close_file(2);
  // A hard link is a second name for the same file with no path leading back to the first, so
  // comparing resolved names would not find it.
  ASSERT_EQ(::link("data.txt", "linked.txt"), 0);
  for (const char* name : {"data.txt", "./data.txt", "linked.txt", "written.txt"}) {
    EXPECT_FATAL(open_output(3, name), "Path/File access error") << name;
  }
  EXPECT_EQ(dir_.read("data.txt"), "1 2 3\r\n");
  EXPECT_EQ(dir_.read("written.txt"), "KEPT\r\n");
  // Devices hold nothing to lose, and a file the run has not touched is replaced.
  for (int pass = 0; pass < 2; ++pass) {
    // The second pass opens a device the run has already used and closed, which for a regular file
    // would be refused as above.
    open_output(3, "/dev/null");
    close_file(3);
  }
  dir_.write("other.txt", "OLD");
  open_output(3, "other.txt");
  close_file(3);
  EXPECT_EQ(dir_.read("other.txt"), "");
}

TEST_F(Files, ClosedFileCanBeOpenedAgain) {
  open_output(3, "out.txt");
  close_file(3);
  // Having been written bars a file only from a new output; reading it back is allowed, and as
  // nothing was written the first read meets the end.
  open_input(1, "out.txt");
  EXPECT_FATAL(read_number(1), "Input past end of file");
}

TEST_F(Files, FileNumbers) {
  dir_.write("data.txt", "5");
  // One message covers a number that was never opened, one open in the other direction and one
  // already closed.
  EXPECT_FATAL(read_number(1), "Bad file name or number");
  EXPECT_FATAL(output_file(4), "Bad file name or number");
  open_input(1, "data.txt");
  EXPECT_FATAL(output_file(1), "Bad file name or number");
  open_output(4, "out.txt");
  EXPECT_FATAL(read_number(4), "Bad file name or number");
  close_file(4);
  EXPECT_FATAL(output_file(4), "Bad file name or number");
}

TEST_F(Files, NumberInUseRefusedBeforeAnythingIsEmptied) {
  dir_.write("other.txt", "PRECIOUS");
  open_output(3, "out.txt");
  // The number has to be checked before the file is touched, or other.txt would be emptied by an
  // opening that then fails.
  EXPECT_FATAL(open_output(3, "other.txt"), "Bad file name or number");
  EXPECT_EQ(dir_.read("other.txt"), "PRECIOUS");
}

TEST_F(Files, PrinterWritesToTheNamedPath) {
  ::setenv("SIZEPCA_PRINTER", (dir_ / "printer.out").c_str(), 1);
  open_output(4, "lpt1:");
  EXPECT_EQ(output_file(4).device(), OutputChannel::Device::printer);
  // The printer breaks lines at 80 columns: 85 letters come out as 80, a line end, and the
  // remaining 5.
  output_file(4).line(std::string(85, 'P'));
  close_all_files();
  EXPECT_EQ(dir_.read("printer.out"), std::string(80, 'P') + "\r\nPPPPP\r\n");
  EXPECT_FALSE(dir_.exists("lpt1.prn"));
}

TEST_F(Files, PrinterDefaultsToAFileInTheCurrentDirectory) {
  // The fixture has unset SIZEPCA_PRINTER, so the output goes to lpt1.prn.
  open_output(4, "LPT1:");
  output_file(4).line("REPORT");
  close_all_files();
  EXPECT_EQ(dir_.read("lpt1.prn"), "REPORT\r\n");
}

TEST_F(Files, PrinterThatCannotBeOpened) {
  ::setenv("SIZEPCA_PRINTER", (dir_ / "nodir" / "printer").c_str(), 1);
  // A missing directory gives "Path not found" for an ordinary output, but the printer reports its
  // own message.
  EXPECT_FATAL(open_output(4, "LPT1:"), "Device timeout");
}

TEST_F(Files, DiskFullAtFlushAndAtTheEnd) {
  // Linux refuses every write to /dev/full for lack of space. The line itself raises nothing, as
  // the failure appears only when the text is handed over; after the failed flush, closing must
  // report it again.
  open_output(3, "/dev/full");
  output_file(3).line("LINE");
  EXPECT_FATAL(flush_file(3), "Disk full");
  EXPECT_FATAL(close_all_files(), "Disk full");
}

}  // namespace
