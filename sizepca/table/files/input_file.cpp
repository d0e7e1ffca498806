// Reading an input file in blocks into memory the program owns, and noticing a file that
// changes meanwhile.
#include "sizepca/table/files/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"
#include "textio/file_reads.hpp"

namespace sizepca {

namespace {
// One read() at a time asks for at most this much: the page cache gives it at full speed.
constexpr std::size_t kReadSize = 1 << 24;
}  // namespace

InputFile::InputFile(const std::filesystem::path& file) : name_(file.string()) {
  fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) fail_system(name_, errno);
  struct stat info {};
  if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
    regular_ = true;
    size_ = info.st_size;
    modified_ = info.st_mtim;
  }
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::read(char* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd_, into + done, std::min(size - done, kReadSize));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail_system(name_, errno);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t InputFile::read_at(char* into, std::size_t size, std::size_t offset) const {
  const ssize_t done = textio::read_at(fd_, offset, size, into);
  if (done < 0) fail_system(name_, errno);
  return static_cast<std::size_t>(done);
}

void InputFile::check_unchanged() const {
  if (!regular_) return;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) fail_system(name_, errno);
  if (info.st_size != size_ || info.st_mtim.tv_sec != modified_.tv_sec ||
      info.st_mtim.tv_nsec != modified_.tv_nsec) {
    fail(concat({name_, ": changed while being read"}));
  }
}

FileBytes read_file_bytes(const std::filesystem::path& file) {
  InputFile input(file);
  // One byte more than the size at the start, so that a file that grew is seen at once.
  std::size_t capacity = input.size_at_start() + 1;
  FileBytes bytes{std::make_unique_for_overwrite<char[]>(capacity), 0};
  for (;;) {
    if (bytes.size == capacity) {
      const std::size_t larger = capacity * 2 + (1 << 16);
      auto grown = std::make_unique_for_overwrite<char[]>(larger);
      std::memcpy(grown.get(), bytes.data.get(), bytes.size);
      bytes.data = std::move(grown);
      capacity = larger;
    }
    const std::size_t n = input.read(bytes.data.get() + bytes.size, capacity - bytes.size);
    if (n == 0) break;
    bytes.size += n;
  }
  input.check_unchanged();
  return bytes;
}

}  // namespace sizepca
