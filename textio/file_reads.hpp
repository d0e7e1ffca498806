// Reading a file's bytes at a place, for readers that take a file in parts on several threads.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace textio {

// Up to `length` more bytes of the file open as `fd`, from `offset` on, appended to `buffer`
// (reading on after short reads and interruptions); how many, fewer only at the file's end, or
// -1 when a read fails (`buffer` then as it was).
ssize_t read_at(int fd, std::uint64_t offset, std::size_t length, std::string& buffer);

}  // namespace textio
