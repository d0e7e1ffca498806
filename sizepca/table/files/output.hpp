// Where a command writes its result: a file that appears whole when complete, or standard
// output.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "sizepca/table/files/atomic_file.hpp"

namespace sizepca {

class Output {
 public:
  // An empty `file` is standard output.
  explicit Output(const std::filesystem::path& file);

  void write(std::string_view bytes);
  // The file is renamed into place; standard output is flushed (a failure is a DataError).
  void commit();

 private:
  std::optional<AtomicFile> file_;
};

}  // namespace sizepca
