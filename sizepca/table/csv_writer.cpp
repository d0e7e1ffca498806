// Writing CSV: cells quoted as RFC 4180 asks where needed, numbers as the shortest text that
// reads back to the same float.
#include "sizepca/table/csv_writer.hpp"

#include <csv.h>

#include <charconv>

namespace sizepca {

namespace {
bool needs_quotes(std::string_view cell) {
  if (cell.empty()) return false;
  if (cell.front() == ' ' || cell.back() == ' ' || cell.front() == '\t' || cell.back() == '\t') {
    return true;
  }
  return cell.find_first_of(",\"\r\n") != std::string_view::npos;
}
}  // namespace

void append_csv_cell(std::string& out, std::string_view cell) {
  if (!needs_quotes(cell)) {
    out.append(cell);
    return;
  }
  const std::size_t at = out.size();
  const std::size_t length = csv_write(nullptr, 0, cell.data(), cell.size());
  out.resize(at + length);
  csv_write(out.data() + at, length, cell.data(), cell.size());
}

void append_float(std::string& out, float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

}  // namespace sizepca
