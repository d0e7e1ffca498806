// Reading a small file whole into memory.
#pragma once

#include <filesystem>
#include <string>

namespace sizepca {

// The file's bytes; a file that cannot be read is a DataError with the system's reason, and
// one that changes while it is read is refused (see InputFile).
std::string read_whole_file(const std::filesystem::path& file);

}  // namespace sizepca
