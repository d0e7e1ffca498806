// A file's bytes in memory without copying them: mapped where the system can, read otherwise.
#include "sizepca/table/files/mapped_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "sizepca/table/files/error.hpp"
#include "sizepca/table/files/whole_file.hpp"

namespace sizepca {

// Gives a file's bytes as one view: a regular file with content is mapped read-only, while a pipe,
// an empty file or a failed mmap goes through read_whole_file, which opens the name again.
MappedFile::MappedFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail_system(file.string(), errno);
  struct stat info {};
  // mmap refuses a length of zero, so an empty file must take the reading path.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    const auto size = static_cast<std::size_t>(info.st_size);
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapping != MAP_FAILED) {
      ::madvise(mapping, size, MADV_SEQUENTIAL);
      mapping_ = mapping;
      mapped_size_ = size;
      text_ = std::string_view(static_cast<const char*>(mapping), size);
      ::close(fd);
      return;
    }
  }
  ::close(fd);
  copy_ = read_whole_file(file);
  // Taken only once copy_ is filled, since the view points into its storage.
  text_ = copy_;
}

MappedFile::~MappedFile() {
  if (mapping_ != nullptr) ::munmap(mapping_, mapped_size_);
}

}  // namespace sizepca
