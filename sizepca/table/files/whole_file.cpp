// Reading a small file whole into memory.
#include "sizepca/table/files/whole_file.hpp"

#include "sizepca/table/files/input_file.hpp"

namespace sizepca {

std::string read_whole_file(const std::filesystem::path& file) {
  const FileBytes bytes = read_file_bytes(file);
  return std::string(bytes.text());
}

}  // namespace sizepca
