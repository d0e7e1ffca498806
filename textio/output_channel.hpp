// An output text stream with its current column: the console, a disk file or the printer.
#pragma once

#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <thread>

#include "textio/line_layout.hpp"
#include "textio/number_format.hpp"

namespace textio {

class OutputChannel {
 public:
  using here = std::source_location;

  // The devices and their line layout: textio/line_layout.hpp.
  using Device = textio::Device;
  static constexpr int kWidth = kLineWidth;

  OutputChannel(Device device, int fd, std::string name);
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;
  ~OutputChannel();

  // A text item, moved to a new line first when it does not fit the rest of a non-empty line.
  void text(std::string_view item, here where = here::current());
  // A number item in the free number format, moved like a text item.
  void number(float value, here where = here::current());
  // A number item through a template; never moved.
  void number(float value, NumericTemplate pattern, here where = here::current());
  void end_line(here where = here::current());
  // Whole lines laid out elsewhere by this channel's rules (the parallel writer's pieces),
  // appended as they are; the line after them starts empty.
  void append_lines(std::string_view chars, here where = here::current());
  // A text item and a line end; line() alone writes an empty line.
  void line(std::string_view item = {}, here where = here::current()) {
    text(item, where);
    end_line(where);
  }

  int column() const { return column_; }
  Device device() const { return device_; }
  int fd() const { return fd_; }
  // The characters of the console's current line, for redrawing it around an edited answer.
  const std::string& current_line() const { return current_line_; }
  // The column after the user ended an answer line on the console.
  void answer_ended();

  // Empties the file on a thread of its own while the run goes on, for a large file opened
  // without being emptied: freeing its blocks can take a tenth of a second. Every write, and the
  // close, waits for it first; should it fail, the first write fails with its error.
  void empty_meanwhile();

  // For a file whose old content was emptied as it was opened: what is written is handed to the
  // system's writeback on a thread of its own, a few megabytes at a time. The file system starts
  // the writeback of such a file, all of it, when it is closed, which for a large file takes a
  // tenth of a second on the closing thread.
  void write_back_meanwhile() { write_back_ = true; }

  // Writes out what is buffered; a failing write is fatal with the matching message (on the
  // console a ConsoleFailure, after which nothing more is written to it).
  void flush(here where = here::current());
  // Writes out what is buffered before the current line and drops the current line's characters
  // that are still buffered: on the console, the line editor shows them itself with the prompt,
  // so that nothing appears before it is ready to take the answer.
  void flush_before_current_line(here where = here::current());
  // Writes out what is buffered and closes the stream; failures are fatal.
  void close(here where = here::current());
  // The same at a fatal end: what can be written is written, failures are ignored.
  void close_quietly() noexcept;

 private:
  void put(std::string_view chars, here where);
  void place(std::size_t length, here where);
  // all: the buffer is written out; failed: a write failed (write_errno_); interrupted: a break
  // came while the console was blocked; given_up: the console no longer takes anything.
  enum class Written { all, failed, interrupted, given_up };
  Written write_buffer() noexcept;
  // Waits for the file to be emptied; false, with write_errno_ set, when that failed.
  bool emptied() noexcept;
  // What is written since the last hand-over, once it is enough, to the writeback thread
  // (started the first time); and the thread stopped, before the file is closed.
  void hand_to_writeback() noexcept;
  void stop_writeback() noexcept;
  bool can_take_more() const noexcept;

  Device device_;
  int fd_;
  std::string name_;
  std::string buffer_;
  std::string scratch_;
  std::string current_line_;
  int column_ = 0;
  int write_errno_ = 0;
  bool terminal_ = false;
  bool broken_ = false;
  std::thread emptying_;
  int emptying_errno_ = 0;
  struct Writeback;
  std::unique_ptr<Writeback> writeback_;
  bool write_back_ = false;
  std::uint64_t written_ = 0;  // bytes written to the file
  std::uint64_t handed_ = 0;   // of them, handed to the writeback thread
};

}  // namespace textio
