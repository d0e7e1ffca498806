// Writing CSV: cells quoted as RFC 4180 asks where needed, numbers as the shortest text that
// reads back to the same float.
#include "sizepca/table/csv/csv_writer.hpp"

#include <csv.h>

#include <bit>
#include <charconv>
#include <cstdint>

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

// The programs read a number as the nearest double and then the nearest float. For one pair of
// floats, +-7.038531e-26 (bits 0x15AE43FD), that double rounding takes the shortest float text
// to the neighbouring float: a check of every finite float finds no other (std::to_chars's
// shortest text is fully defined, and so is the reading rule). That pair is written with the
// shortest text of its exact double value, which reads back exactly both ways.
char* write_float(char* at, float value) {
  constexpr std::uint32_t kMisread = 0x15AE43FDu;
  if ((std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFu) == kMisread) {
    return std::to_chars(at, at + kMaxFloatText, static_cast<double>(value)).ptr;
  }
  return std::to_chars(at, at + kMaxFloatText, value).ptr;
}

void append_float(std::string& out, float value) {
  char text[kMaxFloatText];
  out.append(text, write_float(text, value));
}

}  // namespace sizepca
