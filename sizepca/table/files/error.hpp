// How the table layer reports a failure in the user's data or files, and a warning.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace sizepca {

// A failure in the data or the files: the command stops, nothing is written, status 1. The
// message may hold several lines; each is shown after "sizepca: ".
struct DataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(std::string message);

// A file's name followed by the system's reason, for example "crabs.csv: No such file or
// directory".
[[noreturn]] void fail_system(std::string_view file, int error);

// Writes "sizepca: " and each line of `message` on standard error; the command goes on.
void warn(std::string_view message);

}  // namespace sizepca
