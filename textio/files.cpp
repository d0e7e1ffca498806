// The run's files by number, and the record of every file it has touched, which an output name
// may not destroy; both held in the runtime.
#include "textio/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "textio/fatal.hpp"
#include "textio/number_reader.hpp"
#include "textio/runtime.hpp"
#include "textio/system_errors.hpp"

namespace textio {

namespace {

using runtime::kFileNumbers;
using runtime::OpenFile;

// An existing file of at least this size is emptied on a thread of its own (freeing its blocks
// takes about half a millisecond a megabyte); a smaller one as it is opened.
constexpr off_t kEmptiedMeanwhileFrom = off_t{4} << 20;

// A number in use is refused before the file is opened, so that nothing is emptied for it.
void require_free_number(int number, here where) {
  if (number < 1 || number >= kFileNumbers || runtime::files.open[number]) {
    fatal(msg::bad_file_number, where);
  }
}

OpenFile& slot_for_opening(int number) {
  runtime::files.open[number] = std::make_unique<OpenFile>();
  return *runtime::files.open[number];
}

// Every regular file this run has read or written, open or closed: an output name may not
// empty any of them. Each is held by a path-only descriptor, so that its inode cannot be freed
// and given to a new file while the run goes on (which would then be refused for nothing).
void remember(int fd, const struct stat& info) {
  if (!S_ISREG(info.st_mode) || !runtime::files.touched.emplace(info.st_dev, info.st_ino).second) {
    return;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  runtime::files.anchors.push_back(::open(self.c_str(), O_PATH | O_CLOEXEC));
}

// Whether a file that is open under some number is the same file as `info`; inputs are only
// checked when `inputs_too`.
bool already_open(const struct stat& info, bool inputs_too) {
  for (const auto& file : runtime::files.open) {
    if (!file || (!inputs_too && file->input)) continue;
    if (file->device == info.st_dev && file->inode == info.st_ino) return true;
  }
  return false;
}

// Character devices (/dev/null) and FIFOs hold nothing to lose: any number of files may name
// them at once.
bool is_device(const struct stat& info) {
  return S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode);
}

// Whether opening `info` for output would destroy a file of this run: one that is open, or a
// regular file it has read or written before.
bool owned_by_the_run(const struct stat& info) {
  if (is_device(info)) return false;
  return already_open(info, true) || runtime::files.touched.count({info.st_dev, info.st_ino}) != 0;
}

// open(2), taken again when a signal interrupts it (opening a FIFO waits for the other end),
// unless that signal asks for a break.
int open_retrying(const std::string& path, int flags, mode_t mode = 0) {
  for (;;) {
    const int fd = ::open(path.c_str(), flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
    check_break();
  }
}

void check_name(std::string_view name, here where) {
  if (name.empty() || name.find('\0') != std::string_view::npos) fatal(msg::bad_file_name, where);
}

OpenFile& input_slot(int number, here where) {
  if (number < 1 || number >= kFileNumbers || !runtime::files.open[number] ||
      !runtime::files.open[number]->input) {
    fatal(msg::bad_file_number, where);
  }
  return *runtime::files.open[number];
}

// Says on standard error which file ran short and by how much, where a terminal's user would
// not see from the transcript which file the end-of-file failure was about.
void note_short_file(const OpenFile& file, const FatalError& error) {
  if (error.message != msg::input_past_end || file.expected == 0 || ::isatty(STDIN_FILENO) == 1) {
    return;
  }
  std::fprintf(stderr, "%s: %s holds %llu numbers; %llu were asked for\n",
               program_invocation_short_name, file.name.c_str(),
               static_cast<unsigned long long>(file.read),
               static_cast<unsigned long long>(file.expected));
}

}  // namespace

bool is_printer_name(std::string_view name) {
  if (name.size() != 5) return false;
  const char lower[] = "lpt1:";
  for (std::size_t i = 0; i < 5; ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

void open_input(int number, std::string_view name, here where) {
  check_name(name, where);
  require_free_number(number, where);
  const std::string path(name);
  const int fd = open_retrying(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) fatal(open_error_message(errno, name, false, false), where);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) ||
      (!is_device(info) && already_open(info, false))) {
    ::close(fd);
    fatal(msg::access_error, where);
  }
  remember(fd, info);
  OpenFile& file = slot_for_opening(number);
  file.input = std::make_unique<NumberReader>(fd);
  file.name = path;
  file.device = info.st_dev;
  file.inode = info.st_ino;
}

void open_output(int number, std::string_view name, here where) {
  check_name(name, where);
  require_free_number(number, where);
  const bool printer = is_printer_name(name);
  std::string path(name);
  if (printer) {
    const char* setting = std::getenv("SIZEPCA_PRINTER");
    path = setting != nullptr && *setting != '\0' ? setting : "lpt1.prn";
  }
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  if (exists && owned_by_the_run(info)) fatal(msg::access_error, where);
  // A large file is emptied beside the run rather than before the open returns.
  const bool emptied_meanwhile =
      exists && S_ISREG(info.st_mode) && info.st_size >= kEmptiedMeanwhileFrom;
  // The file system writes back an emptied file's new content when it is closed; it is handed
  // over as it is written instead.
  const bool emptied_old_content = exists && S_ISREG(info.st_mode) && info.st_size > 0;
  const int fd =
      open_retrying(path, O_WRONLY | O_CREAT | (emptied_meanwhile ? 0 : O_TRUNC) | O_CLOEXEC, 0666);
  if (fd < 0) fatal(open_error_message(errno, path, true, printer), where);
  if (::fstat(fd, &info) != 0) {
    if (emptied_meanwhile) static_cast<void>(::ftruncate(fd, 0));
    ::close(fd);
    fatal(msg::device_io_error, where);
  }
  remember(fd, info);
  OpenFile& file = slot_for_opening(number);
  file.output = std::make_unique<OutputChannel>(
      printer ? OutputChannel::Device::printer : OutputChannel::Device::disk, fd, path);
  // What is now at the path decides: a device put there since the stat has nothing to empty.
  if (emptied_meanwhile && S_ISREG(info.st_mode)) file.output->empty_meanwhile();
  if (emptied_old_content && S_ISREG(info.st_mode)) file.output->write_back_meanwhile();
  file.device = info.st_dev;
  file.inode = info.st_ino;
}

void expect_numbers(int number, std::uint64_t count, here where) {
  input_slot(number, where).expected = count;
}

float read_number(int number, here where) {
  OpenFile& file = input_slot(number, where);
  try {
    const float value = file.input->next(where);
    ++file.read;
    return value;
  } catch (const FatalError& error) {
    note_short_file(file, error);
    throw;
  }
}

std::size_t read_numbers(int number, float* values, std::size_t count, here where) {
  OpenFile& file = input_slot(number, where);
  const std::size_t read = file.input->next_many(values, count, where);
  file.read += read;
  return read;
}

std::size_t read_number_rows(int number, float* first, std::size_t stride, std::size_t cols,
                             std::size_t rows, here where) {
  OpenFile& file = input_slot(number, where);
  const std::size_t read = file.input->next_rows(first, stride, cols, rows, where);
  file.read += read;
  return read;
}

OutputChannel& output_file(int number, here where) {
  if (number < 1 || number >= kFileNumbers || !runtime::files.open[number] ||
      !runtime::files.open[number]->output) {
    fatal(msg::bad_file_number, where);
  }
  return *runtime::files.open[number]->output;
}

void flush_file(int number, here where) {
  output_file(number, where).flush(where);
}

void close_file(int number, here where) {
  if (number < 1 || number >= kFileNumbers || !runtime::files.open[number]) return;
  std::unique_ptr<OpenFile> file = std::move(runtime::files.open[number]);
  if (file->output) file->output->close(where);
}

void close_all_files(here where) {
  for (int number = 1; number < kFileNumbers; ++number) close_file(number, where);
}

void close_all_files_quietly() noexcept {
  for (auto& file : runtime::files.open) {
    if (file && file->output) file->output->close_quietly();
    file.reset();
  }
}

}  // namespace textio
