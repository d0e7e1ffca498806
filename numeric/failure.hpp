// The one way a program of the suite fails: a fatal error carrying its message and the step that
// raised it, unwound to the program end, which writes the fatal-error report; and the state of
// breaks and of the ending, which every layer checks.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace numeric {

// The messages of the fatal-error report, as the user sees them.
namespace msg {
inline constexpr std::string_view file_not_found = "File not found";
inline constexpr std::string_view path_not_found = "Path not found";
inline constexpr std::string_view bad_file_name = "Bad file name";
inline constexpr std::string_view access_error = "Path/File access error";
inline constexpr std::string_view permission_denied = "Permission denied";
inline constexpr std::string_view too_many_files = "Too many files";
inline constexpr std::string_view bad_file_number = "Bad file name or number";
inline constexpr std::string_view input_past_end = "Input past end of file";
inline constexpr std::string_view subscript_out_of_range = "Subscript out of range";
inline constexpr std::string_view out_of_memory = "Out of memory";
inline constexpr std::string_view illegal_function_call = "Illegal function call";
inline constexpr std::string_view division_by_zero = "Division by zero";
inline constexpr std::string_view overflow = "Overflow";
inline constexpr std::string_view disk_full = "Disk full";
inline constexpr std::string_view device_timeout = "Device timeout";
inline constexpr std::string_view device_io_error = "Device I/O error";
}  // namespace msg

struct FatalError {
  std::string message;
  std::source_location where;
};

// A write to the console failed: the run ends without the console, its report line going to
// standard error; nothing at all when the reader of a pipe has gone.
struct ConsoleFailure : FatalError {
  bool reader_gone = false;
};

// Thrown at the next step after Ctrl+C.
struct BreakRequested {};

[[noreturn]] void fatal(std::string_view message,
                        std::source_location where = std::source_location::current());
[[noreturn]] void console_failed(std::string_view message, bool reader_gone,
                                 std::source_location where);

// Ctrl+C handling: the signal handler only records the request; the program acts on it at the
// next step that calls check_break() (every console write and read does).
void request_break() noexcept;
bool break_requested() noexcept;
// The break has been taken: the lines of its ending may be written.
void clear_break() noexcept;
void check_break();

// The end of a run cannot be interrupted: once it has begun (a fatal error raised inside a
// program's frame, or a break taken: the request is then cleared) a Ctrl+C is ignored, so that the
// report, the files and the key wait are never cut short. frame_program() marks the start of the
// program's frame.
void frame_program() noexcept;
void begin_ending() noexcept;
bool ending() noexcept;

// Holds back a break while a file is being written, so that the file is complete: meanwhile no
// break is requested as far as the program can tell; after it, the break is taken at the next
// check.
class BreakHold {
 public:
  BreakHold() noexcept;
  BreakHold(const BreakHold&) = delete;
  BreakHold& operator=(const BreakHold&) = delete;
  ~BreakHold();
};

}  // namespace numeric
