// Where a command writes its result: a file (or device) as a set of pending outputs puts it in
// place, or standard output.
#include "sizepca/table/files/output.hpp"

#include <cerrno>
#include <cstdio>

#include "sizepca/table/files/error.hpp"

namespace sizepca {

Output::Output(const std::filesystem::path& file, std::vector<std::filesystem::path> inputs) {
  if (file.empty()) return;
  outputs_.emplace(std::move(inputs));
  file_ = &outputs_->add(file);
}

void Output::write(std::string_view bytes) {
  if (file_ != nullptr) {
    file_->write(bytes);
    return;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    fail_system("standard output", errno);
  }
}

void Output::commit() {
  if (outputs_) {
    outputs_->commit();
    return;
  }
  if (std::fflush(stdout) != 0) fail_system("standard output", errno);
}

}  // namespace sizepca
