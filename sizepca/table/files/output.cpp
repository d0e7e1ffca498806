// Where a command writes its result: a file that appears whole when complete, or standard
// output.
#include "sizepca/table/files/output.hpp"

#include <cerrno>
#include <cstdio>

#include "sizepca/table/files/error.hpp"

namespace sizepca {

Output::Output(const std::filesystem::path& file) {
  if (!file.empty()) file_.emplace(file);
}

void Output::write(std::string_view bytes) {
  if (file_) {
    file_->write(bytes);
    return;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    fail_system("standard output", errno);
  }
}

void Output::commit() {
  if (file_) {
    file_->commit();
    return;
  }
  if (std::fflush(stdout) != 0) fail_system("standard output", errno);
}

}  // namespace sizepca
