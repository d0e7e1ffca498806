// Reading a file's bytes at a place, for readers that take a file in parts on several threads.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace textio {

// Up to `length` bytes of the file open as `fd`, from `offset` on, into `into` (reading on after
// short reads and interruptions); how many, fewer only at the file's end, or -1 when a read
// fails (errno then says why).
ssize_t read_at(int fd, std::uint64_t offset, std::size_t length, char* into);

// The same appended to `buffer`; on a failure `buffer` is as it was.
ssize_t read_at(int fd, std::uint64_t offset, std::size_t length, std::string& buffer);

// The buffers of a file's parts read on several threads, handed from thread to thread so that
// there are as many as the threads at work, not the parts; kept in `store` between uses.
class PartBuffers {
 public:
  explicit PartBuffers(std::vector<std::string>& store) : store_(store) {}
  // One given back earlier, or a new empty one.
  std::string take();
  void give(std::string buffer);

 private:
  std::vector<std::string>& store_;
  std::mutex taken_;
};

}  // namespace textio
