// Output files that appear whole or not at all: written to a temporary file in the target's
// folder and renamed over the target only when complete.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sizepca {

// Refuses (DataError) an output that is the same file as one of the command's inputs (same
// device and inode, so links and other spellings of the name are caught too), before anything
// is written. An output that does not exist yet cannot be an input.
void refuse_output_over_input(const std::filesystem::path& output,
                              std::initializer_list<const std::filesystem::path*> inputs);

class AtomicFile {
 public:
  // Creates the temporary file ".NAME.XXXXXX" beside `target`; a folder that cannot take it is
  // a DataError naming the target.
  explicit AtomicFile(std::filesystem::path target);
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  // Without commit() the temporary file is removed and the target stays as it was; so it is
  // when Ctrl+C, SIGTERM or SIGHUP ends the program first.
  ~AtomicFile();

  void write(std::string_view bytes) {
    if (bytes.size() >= kFlushSize) {
      flush();
      write_through(bytes);
      return;
    }
    buffer_.append(bytes);
    if (buffer_.size() >= kFlushSize) flush();
  }
  // Writes out, syncs to disk, gives the file the usual permissions (0666 less the umask) and
  // renames it over the target.
  void commit();

  const std::filesystem::path& target() const { return target_; }

 private:
  static constexpr std::size_t kFlushSize = 1 << 20;
  void flush();
  void write_through(std::string_view bytes);

  std::filesystem::path target_;
  std::string temporary_;
  int slot_ = -1;  // in the table of temporary files that a signal removes
  int fd_ = -1;
  std::string buffer_;
};

}  // namespace sizepca
