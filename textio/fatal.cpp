// The fatal-error report line and its location.
#include "textio/fatal.hpp"

#include <cstdint>
#include <cstdio>

namespace textio {

namespace {
// Only the part after the last slash is hashed, so the directory does not change the address;
// files with equal base names share an id.
std::uint16_t file_id(std::string_view path) {
  const auto slash = path.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::uint32_t h = 2166136261u;  // FNV-1a, folded to 16 bits
  for (unsigned char c : base) h = (h ^ c) * 16777619u;
  return static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFFu));
}
}  // namespace

std::string location_text(const std::source_location& where) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(file_id(where.file_name())),
                static_cast<unsigned>(where.line() & 0xFFFFu));
  return text;
}

std::string report_line(std::string_view message, std::string_view program_name,
                        const std::source_location& where) {
  std::string name(program_name.substr(0, 8));
  // Longer names are already cut to 8, so this only pads.
  name.resize(8, ' ');
  std::string line(message);
  line += " in module ";
  line += name;
  line += " at address ";
  line += location_text(where);
  return line;
}

}  // namespace textio
