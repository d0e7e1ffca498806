// Building a text from pieces in one allocation (and without "literal" + std::string, which
// GCC 12 misreads as an overlapping copy at -O3).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace sizepca {

inline std::string concat(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string text;
  text.reserve(size);
  for (std::string_view piece : pieces) text.append(piece);
  return text;
}

}  // namespace sizepca
