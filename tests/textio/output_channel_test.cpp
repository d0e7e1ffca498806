// Output channels: placing items on lines, the console, disk files and the printer.
#include "textio/output_channel.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "tests/support/run_program.hpp"
#include "tests/textio/fatal_expect.hpp"

namespace {

using Device = textio::OutputChannel::Device;

// A channel of the given device writing to a file, read back after it is closed.
class Channel {
 public:
  explicit Channel(Device device) {
    const int fd = ::open((dir_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    channel_ = std::make_unique<textio::OutputChannel>(device, fd, "out");
  }
  textio::OutputChannel& operator*() { return *channel_; }
  textio::OutputChannel* operator->() { return channel_.get(); }

  std::string written() {
    channel_->close();
    // The console channel leaves its descriptor open (it is standard output).
    if (channel_->device() == Device::console) ::close(channel_->fd());
    return dir_.read("out");
  }

 private:
  testing_support::TempDir dir_;
  std::unique_ptr<textio::OutputChannel> channel_;
};

const std::string k78(78, 'x');

TEST(ConsoleChannel, NumberAfterText) {
  Channel out(Device::console);
  out->text("ROW ");
  out->number(3.0f);
  out->line("END");
  out->line();
  EXPECT_EQ(out.written(), "ROW  3 END\n\n");
}

TEST(ConsoleChannel, ItemThatDoesNotFitMovesToANewLine) {
  Channel out(Device::console);
  out->text(k78);
  out->text("ABC");  // 3 > 80 - 78
  EXPECT_EQ(out->column(), 3);
  out->text(std::string(75, 'y'));
  out->number(12.0f);  // " 12 " needs 4, 2 are left
  EXPECT_EQ(out.written(), k78 + "\nABC" + std::string(75, 'y') + "\n 12 ");
}

TEST(ConsoleChannel, ItemThatFitsExactlyStaysAndTheTerminalWraps) {
  Channel out(Device::console);
  out->text(k78);
  out->text("AB");  // fills the line: column 80 is column 0 of the next
  EXPECT_EQ(out->column(), 0);
  out->text("C");
  EXPECT_EQ(out->column(), 1);
  EXPECT_EQ(out.written(), k78 + "ABC");  // no line end inserted into the stream
}

TEST(ConsoleChannel, TemplateItemsNeverMove) {
  Channel out(Device::console);
  out->text(k78);
  out->number(1.5f, "##.####");
  EXPECT_EQ(out->column(), 5);
  EXPECT_EQ(out.written(), k78 + " 1.5000");
}

TEST(ConsoleChannel, LongItemAtLineStartIsNotMoved) {
  Channel out(Device::console);
  const std::string long_item(100, 'z');
  out->text(long_item);
  EXPECT_EQ(out->column(), 20);
  out->text("12345");
  out->text(long_item);  // does not fit a non-empty line: moved, then wraps by itself
  EXPECT_EQ(out.written(), long_item + "12345\n" + long_item);
}

TEST(ConsoleChannel, CurrentLineForRedrawing) {
  Channel out(Device::console);
  out->line("FIRST");
  out->text("NAME");
  out->text("? ");
  EXPECT_EQ(out->current_line(), "NAME? ");
  out->answer_ended();
  EXPECT_EQ(out->column(), 0);
  EXPECT_EQ(out->current_line(), "");
}

TEST(DiskChannel, LongLinesStayWholeWithCrLf) {
  Channel out(Device::disk);
  const std::string long_item(100, 'a');
  out->text(long_item);
  out->text(long_item);
  out->number(2.5f);
  EXPECT_EQ(out->column(), 205);
  out->end_line();
  out->line("B");
  EXPECT_EQ(out.written(), long_item + long_item + " 2.5 \r\nB\r\n");
}

// Whole lines laid out elsewhere, short ones gathered and long ones written as they lie: the
// file holds them in their order, after what was buffered before each.
TEST(DiskChannel, LinesLaidOutElsewhereInTheirOrder) {
  Channel out(Device::disk);
  const std::string long_lines = std::string(100000, 'L') + "\r\n";
  std::string expected;
  for (int round = 0; round < 3; ++round) {
    out->line("ITEM");
    out->append_lines("SHORT\r\n");
    out->append_lines(long_lines);
    expected += "ITEM\r\nSHORT\r\n" + long_lines;
  }
  out->line("END");
  EXPECT_EQ(out.written(), expected + "END\r\n");
}

TEST(PrinterChannel, LineEndAfterEvery80thCharacter) {
  Channel out(Device::printer);
  const std::string long_item(200, 'p');
  out->text(long_item);  // at the start of a line: not moved, broken after column 80
  EXPECT_EQ(out->column(), 40);
  out->end_line();
  EXPECT_EQ(out.written(), std::string(80, 'p') + "\r\n" + std::string(80, 'p') + "\r\n" +
                               std::string(40, 'p') + "\r\n");
}

TEST(PrinterChannel, ItemsMoveLikeOnTheConsoleTemplatesBreak) {
  Channel out(Device::printer);
  out->text(std::string(70, 'a'));
  out->text(std::string(20, 'b'));  // does not fit: new line first
  out->text(std::string(55, 'c'));
  out->number(-1.25f, "####.####");  // 9 characters at column 75: not moved, broken at 80
  out->end_line();
  EXPECT_EQ(out.written(), std::string(70, 'a') + "\r\n" + std::string(20, 'b') +
                               std::string(55, 'c') + "  -1.\r\n2500\r\n");
}

TEST(PrinterChannel, FreeFormatNumbersMove) {
  Channel out(Device::printer);
  out->text(std::string(77, 'a'));
  out->number(1.0f / 3.0f);
  out->end_line();
  EXPECT_EQ(out.written(), std::string(77, 'a') + "\r\n .3333333 \r\n");
}

// Write failures: at the write that fills the buffer, at flush and at close, never silent.
TEST(ChannelFailures, DiskFullAtFlushAndClose) {
  for (const bool at_close : {false, true}) {
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    textio::OutputChannel channel(Device::disk, fd, "/dev/full");
    channel.line("SOME TEXT");
    if (at_close) {
      EXPECT_FATAL(channel.close(), "Disk full");
    } else {
      EXPECT_FATAL(channel.flush(), "Disk full");
    }
    channel.close_quietly();
  }
}

TEST(ChannelFailures, DiskFullWhileWritingMuchOutput) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  textio::OutputChannel channel(Device::disk, fd, "/dev/full");
  EXPECT_FATAL(
      {
        for (int i = 0; i < 100000; ++i) channel.number(static_cast<float>(i), "####.######");
      },
      "Disk full");
}

TEST(ChannelFailures, DiskFullWhileWritingLinesLaidOutElsewhere) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  textio::OutputChannel channel(Device::disk, fd, "/dev/full");
  EXPECT_FATAL(channel.append_lines(std::string(1 << 20, 'x') + "\r\n"), "Disk full");
  channel.close_quietly();
}

TEST(ChannelFailures, ClosedPipeIsADeviceError) {
  ::signal(SIGPIPE, SIG_IGN);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ::close(pipe_fds[0]);
  textio::OutputChannel channel(Device::printer, pipe_fds[1], "pipe");
  channel.line("LINE");
  EXPECT_FATAL(channel.flush(), "Device I/O error");
}

TEST(ChannelFailures, CloseQuietlyIgnoresFailures) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  textio::OutputChannel channel(Device::disk, fd, "/dev/full");
  channel.line("LOST");
  EXPECT_NO_THROW(channel.close_quietly());
  EXPECT_NO_THROW(channel.close());  // already closed: nothing left to do
}

}  // namespace
