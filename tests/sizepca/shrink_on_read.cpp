// Preloaded into a program under test: cuts the file named by SHRINK_ON_READ (an absolute path)
// to half its size right after the program's first read from it, as another program cutting
// an input short while it is read. Every other read passes through untouched.
#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<bool> cut{false};

void cut_if_named(int fd) {
  const char* target = std::getenv("SHRINK_ON_READ");
  if (target == nullptr || cut.load()) return;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[PATH_MAX];
  const ssize_t length = ::readlink(link, path, sizeof path - 1);
  if (length <= 0) return;
  path[length] = '\0';
  if (std::strcmp(path, target) != 0) return;
  struct stat info {};
  if (::stat(target, &info) != 0 || cut.exchange(true)) return;
  if (::truncate(target, info.st_size / 2) != 0) std::abort();
}

template <class Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  static const auto real = next<ssize_t (*)(int, void*, size_t)>("read");
  const ssize_t got = real(fd, buffer, count);
  if (got > 0) cut_if_named(fd);
  return got;
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset) {
  static const auto real = next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
  const ssize_t got = real(fd, buffer, count, offset);
  if (got > 0) cut_if_named(fd);
  return got;
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  return pread64(fd, buffer, count, offset);
}
