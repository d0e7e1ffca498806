// A benchmark's scratch folder: one for the process, under SIZEPCA_BENCH_DIR when it is set (for
// example /dev/shm, to take the disk out) or else the temporary folder, removed with all it holds
// when the process ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

// The folder STEM-PID, made on the first call. Its name and its removal live in one object, so
// that the removal at exit always knows the name.
inline const std::filesystem::path& scratch_folder(const char* stem) {
  struct Scratch {
    std::filesystem::path path;
    explicit Scratch(const char* name) {
      const char* chosen = std::getenv("SIZEPCA_BENCH_DIR");
      const std::filesystem::path base = chosen != nullptr ? std::filesystem::path(chosen)
                                                           : std::filesystem::temp_directory_path();
      path = base / (std::string(name) + "-" + std::to_string(::getpid()));
      std::filesystem::create_directories(path);
    }
    ~Scratch() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Scratch scratch(stem);
  return scratch.path;
}

}  // namespace bench
