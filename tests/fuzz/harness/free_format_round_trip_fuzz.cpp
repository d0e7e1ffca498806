// Any float written in the free number format, and through the data file's template, reads
// back as a number that is written again as the same text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "textio/number_format.hpp"
#include "textio/number_text.hpp"

namespace {

// The text with a "-" before a value shown as zero taken out: that sign is not read back (a
// negative value too small for the decimals is written with it, zero without).
std::string unsigned_zero(std::string text) {
  const std::size_t minus = text.find('-');
  if (minus == std::string::npos || text.find_first_of("123456789") != std::string::npos) {
    return text;
  }
  std::string shifted(1, ' ');
  shifted.append(text, 0, minus);
  shifted.append(text, minus + 1, std::string::npos);
  return shifted;
}

// `text` read as an answer and as a data-file field gives the same value, written as `text`.
void check_round_trip(const std::string& text, std::string (*write)(float)) {
  const textio::TypedNumber typed = textio::parse_typed_number(text);
  const textio::TypedNumber field =
      textio::parse_field_number(text.substr(text.find_first_not_of(' ')));
  if (typed.status != textio::NumberStatus::ok || field.status != textio::NumberStatus::ok)
    std::abort();
  if (std::memcmp(&typed.value, &field.value, sizeof typed.value) != 0) std::abort();
  if (write(typed.value) != text && write(typed.value) != unsigned_zero(text)) std::abort();
}

std::string free(float value) {
  return textio::free_format(value);
}

std::string data_field(float value) {
  return textio::template_format(value, "########.######");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(float)) return 0;
  float value;
  std::memcpy(&value, data, sizeof value);
  if (!std::isfinite(value)) return 0;
  check_round_trip(free(value), free);
  const std::string field = data_field(value);
  if (field.find('%') == std::string::npos) check_round_trip(field, data_field);
  return 0;
}
