// Reading an input file in blocks into memory the program owns, and noticing a file that
// changes meanwhile: a table or a results file that another program is still writing (or
// cutting short) gives a clear failure rather than a half-read table.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace sizepca {

class InputFile {
 public:
  // A file that cannot be opened is a DataError with the system's reason.
  explicit InputFile(const std::filesystem::path& file);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Reads up to `size` bytes into `into`, fewer only at the end of the file; 0 at the end. A
  // read error is a DataError.
  std::size_t read(char* into, std::size_t size);

  // Reads up to `size` bytes from `offset` on, fewer only at the end of the file, without
  // moving the position read() reads from; for a regular file only. A DataError as read().
  std::size_t read_at(char* into, std::size_t size, std::size_t offset) const;

  bool is_regular() const { return regular_; }

  // The size of a regular file when it was opened (to size buffers); 0 for anything else.
  std::size_t size_at_start() const { return regular_ ? static_cast<std::size_t>(size_) : 0; }

  // A regular file whose size or modification time differs from the start is the DataError
  // "FILE: changed while being read". Pipes and devices are not checked: they have neither.
  void check_unchanged() const;

  // The open descriptor, for a reader of its own that reads from the start (it stays owned by
  // this object).
  int descriptor() const { return fd_; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  int fd_ = -1;
  bool regular_ = false;
  off_t size_ = 0;
  timespec modified_{};
};

// A whole file's bytes in a buffer of its own.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::string_view text() const { return {data.get(), size}; }
};

// Reads `file` whole, checked as above.
FileBytes read_file_bytes(const std::filesystem::path& file);

}  // namespace sizepca
