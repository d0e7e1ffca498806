// Reading a file's bytes at a place.
#include "textio/file_reads.hpp"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace textio {

ssize_t read_at(int fd, std::uint64_t offset, std::size_t length, char* into) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::pread(fd, into + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // Bytes from earlier rounds may already lie in `into`; their count is given up.
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

ssize_t read_at(int fd, std::uint64_t offset, std::size_t length, std::string& buffer) {
  const std::size_t old = buffer.size();
  buffer.resize(old + length);
  const ssize_t done = read_at(fd, offset, length, buffer.data() + old);
  // Cuts off the unread tail: with 10 bytes held and 100 asked for, 30 read leave 40, and a
  // failure leaves 10.
  buffer.resize(old + (done < 0 ? 0 : static_cast<std::size_t>(done)));
  return done;
}

std::string PartBuffers::take() {
  const std::lock_guard lock(taken_);
  if (store_.empty()) return {};
  std::string buffer = std::move(store_.back());
  store_.pop_back();
  return buffer;
}

// The text is not cleared here or in take(), and read_at appends to a string, so a reused buffer
// must be emptied before it is filled again.
void PartBuffers::give(std::string buffer) {
  const std::lock_guard lock(taken_);
  store_.push_back(std::move(buffer));
}

}  // namespace textio
