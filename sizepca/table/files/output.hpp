// Where a command writes its result: a file (or device) as a set of pending outputs puts it in
// place, or standard output.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "sizepca/table/files/pending_outputs.hpp"

namespace sizepca {

class Output {
 public:
  // An empty `file` is standard output. A file is checked now (DataError), against `inputs` too.
  explicit Output(const std::filesystem::path& file,
                  std::vector<std::filesystem::path> inputs = {});

  void write(std::string_view bytes);
  // The file is put in place; standard output is flushed (a failure is a DataError).
  void commit();

 private:
  std::optional<PendingOutputs> outputs_;
  AtomicFile* file_ = nullptr;
};

}  // namespace sizepca
