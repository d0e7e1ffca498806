// Reading a file's bytes at a place.
#include "textio/file_reads.hpp"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace textio {

ssize_t read_at(int fd, std::uint64_t offset, std::size_t length, std::string& buffer) {
  const std::size_t old = buffer.size();
  buffer.resize(old + length);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n =
        ::pread(fd, buffer.data() + old + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      buffer.resize(old);
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  buffer.resize(old + done);
  return static_cast<ssize_t>(done);
}

std::string PartBuffers::take() {
  const std::lock_guard lock(taken_);
  if (store_.empty()) return {};
  std::string buffer = std::move(store_.back());
  store_.pop_back();
  return buffer;
}

void PartBuffers::give(std::string buffer) {
  const std::lock_guard lock(taken_);
  store_.push_back(std::move(buffer));
}

}  // namespace textio
