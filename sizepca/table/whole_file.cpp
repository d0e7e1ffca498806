// Reading a small file whole into memory.
#include "sizepca/table/whole_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "sizepca/table/error.hpp"

namespace sizepca {

// Collects a file's bytes unchanged in a string, block by block until read reports the end; a
// failed open or read goes to fail_system with the path and errno.
std::string read_whole_file(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail_system(file.string(), errno);
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the call before any data came, so it is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first because close may overwrite errno.
      const int error = errno;
      ::close(fd);
      fail_system(file.string(), error);
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

}  // namespace sizepca
