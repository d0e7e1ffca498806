// A number answer on any text: an accepted value is finite, and a plain decimal number (blanks
// aside) reads as strtod's nearest double rounded to the nearest float, bit for bit.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "textio/number_text.hpp"

namespace {

// The answer as strtod reads it: blanks, tabs and line feeds taken out, a D exponent as E, a
// trailing "!" or "#" dropped; empty when strtod would not take all of it as a decimal number.
std::string as_plain_decimal(const std::string& answer) {
  std::string text;
  for (char c : answer) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    text += c == 'D' || c == 'd' ? 'e' : c;
  }
  if (!text.empty() && (text.back() == '!' || text.back() == '#')) text.pop_back();
  for (char c : text) {
    if (std::strchr("0123456789+-.eE", c) == nullptr) return "";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  const textio::TypedNumber number = textio::parse_typed_number(answer);
  if (number.status != textio::NumberStatus::ok) return 0;
  if (!std::isfinite(number.value)) std::abort();
  const std::string plain = as_plain_decimal(answer);
  if (plain.empty() || plain.find_first_of("0123456789") == std::string::npos) return 0;
  char* end = nullptr;
  const double nearest = std::strtod(plain.c_str(), &end);
  if (end != plain.c_str() + plain.size()) return 0;  // an exponent letter without digits
  const auto expected = static_cast<float>(nearest);
  if (std::memcmp(&expected, &number.value, sizeof expected) != 0) std::abort();
  return 0;
}
