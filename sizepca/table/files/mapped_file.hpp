// A file's bytes in memory without copying them: mapped where the system can, read otherwise.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sizepca {

class MappedFile {
 public:
  // A file that cannot be opened or read is a DataError with the system's reason.
  explicit MappedFile(const std::filesystem::path& file);
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  std::string_view text() const { return text_; }

 private:
  void* mapping_ = nullptr;
  std::size_t mapped_size_ = 0;
  std::string copy_;  // for what cannot be mapped (a pipe, an empty file)
  std::string_view text_;
};

}  // namespace sizepca
