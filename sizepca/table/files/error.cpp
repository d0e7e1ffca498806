// How the table layer reports a failure in the user's data or files, and a warning.
#include "sizepca/table/files/error.hpp"

#include <cstdio>
#include <cstring>

namespace sizepca {

void fail(std::string message) {
  throw DataError(std::move(message));
}

void fail_system(std::string_view file, int error) {
  std::string message(file);
  message += ": ";
  message += std::strerror(error);
  fail(std::move(message));
}

void warn(std::string_view message) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = message.find('\n', start);
    const std::string_view line = message.substr(start, end - start);
    std::fprintf(stderr, "sizepca: %.*s\n", static_cast<int>(line.size()), line.data());
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

}  // namespace sizepca
