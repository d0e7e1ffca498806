#include "textio/number_block.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "numeric/parallel.hpp"
#include "textio/number_text.hpp"
#include "textio/powers_of_ten.hpp"

namespace textio {

namespace {

// Below this a block is decoded in one piece: starting the threads would cost more.
constexpr std::size_t kSmallestPiece = 1 << 16;

// The bytes the reading rule treats apart: skipped around a field, and ending a field.
enum ByteClass : unsigned char { kSkipped = 1, kEndsField = 2 };

constexpr std::array<unsigned char, 256> kByteClass = [] {
  std::array<unsigned char, 256> classes{};
  classes[' '] = classes['\t'] = kSkipped | kEndsField;
  classes['\0'] = kSkipped;
  classes[','] = classes['\r'] = classes['\n'] = kEndsField;
  return classes;
}();

bool is_skipped(char c) {
  return (kByteClass[static_cast<unsigned char>(c)] & kSkipped) != 0;
}

bool ends_field(char c) {
  return (kByteClass[static_cast<unsigned char>(c)] & kEndsField) != 0;
}

// Whether the text can be cut just after position `at` (a CR's LF may follow it after NULs).
bool is_cut_after(std::string_view text, std::size_t at) {
  if (text[at] == '\n') return true;
  return text[at] == '\r' && at + 1 < text.size() && text[at + 1] != '\n' && text[at + 1] != '\0';
}

// The common form of a field, read as the reading rule reads it: an optional sign, digits with at
// most one point, an optional E or D exponent, anything after the number ignored. When the
// significant digits fit 19 decimal places below 2^53 and their power of ten lies within 10^22,
// both are exact doubles and one multiplication or division rounds the value to the nearest
// double, as the rule's own conversion does; nullopt for every other field, which that conversion
// takes ("&H", no digits, long digits or exponents, NULs). `number_end` is where the number ends.
// Inlined into the decoding loop, so that the value and whether there is one stay in registers:
// as a call, its result went through memory and the loop waited for it at every field.
__attribute__((always_inline)) inline std::optional<float> common_form(const char* p,
                                                                       const char* const end,
                                                                       const char*& number_end) {
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  std::uint64_t mantissa = 0;
  int significant = 0;  // digits in the mantissa, from the first that is not zero
  int point_shift = 0;  // fraction digits taken into the mantissa
  bool any_digit = false;
  for (; p != end && *p >= '0' && *p <= '9'; ++p) {
    any_digit = true;
    if (mantissa == 0 && *p == '0') continue;
    mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    ++significant;
  }
  if (p != end && *p == '.') {
    for (++p; p != end && *p >= '0' && *p <= '9'; ++p) {
      any_digit = true;
      ++point_shift;
      if (mantissa == 0 && *p == '0') continue;
      mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
      ++significant;
    }
  }
  if (!any_digit || significant > 19) return std::nullopt;
  int exponent = 0;
  if (p != end && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')) {
    ++p;
    bool exponent_negative = false;
    if (p != end && (*p == '+' || *p == '-')) exponent_negative = *p++ == '-';
    for (int digits = 0; p != end && *p >= '0' && *p <= '9'; ++p) {
      if (++digits > 4) return std::nullopt;
      exponent = exponent * 10 + (*p - '0');
    }
    if (exponent_negative) exponent = -exponent;
  }
  number_end = p;
  double magnitude = 0;
  if (mantissa != 0) {
    const int power = exponent - point_shift;
    if (mantissa >= (1ULL << 53) || power < -22 || power > 22) return std::nullopt;
    const auto whole = static_cast<double>(mantissa);
    magnitude = power >= 0 ? whole * kExactPowersOfTen[power] : whole / kExactPowersOfTen[-power];
  }
  // Within 2^53 x 10^22 the value always fits a float.
  return static_cast<float>(negative ? -magnitude : magnitude);
}

// A field holding NULs is read without them, as the sequential read skips them.
float field_value(std::string_view field, bool has_nul, bool& overflow) {
  overflow = false;
  if (!has_nul) {
    const char* number_end = nullptr;
    if (const auto value = common_form(field.data(), field.data() + field.size(), number_end))
      return *value;
  }
  TypedNumber number;
  if (has_nul) {
    std::string clean;
    for (const char c : field) {
      if (c != '\0') clean += c;
    }
    number = parse_field_number(clean);
  } else {
    number = parse_field_number(field);
  }
  overflow = number.status == NumberStatus::overflow;
  return number.value;
}

}  // namespace

std::size_t next_cut(std::string_view text, std::size_t from) {
  for (std::size_t at = from; at < text.size(); ++at) {
    const char c = text[at];
    if ((c == '\n' || c == '\r') && is_cut_after(text, at)) return at + 1;
  }
  return std::string_view::npos;
}

std::size_t complete_lines_length(std::string_view text) {
  for (std::size_t at = text.size(); at > 0; --at) {
    const char c = text[at - 1];
    if ((c == '\n' || c == '\r') && is_cut_after(text, at - 1)) return at;
  }
  return 0;
}

// One call of the sequential read after another: blanks, tabs and NULs skipped, the field up to a
// blank, tab, comma or line end, blanks skipped again, then one comma or one line end consumed.
// The text ends at a cut point, so every field ends within it. The numbers gather in a vector
// of this thread's own (the pieces' vectors lie side by side: growing them in place would make
// the threads fight over their cache lines).
void decode_lines_sequentially(std::string_view text, BlockNumbers& out) {
  std::vector<float> values = std::move(out.values);
  values.clear();
  out.overflow = false;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    while (p != end && is_skipped(*p)) ++p;
    if (p == end) break;
    // Most fields are a number in the common form and nothing else: read in one pass.
    const char* number_end = nullptr;
    std::optional<float> number = common_form(p, end, number_end);
    if (number && (number_end == end || ends_field(*number_end))) {
      p = number_end;
    } else {
      const char* const field = p;
      bool has_nul = false;
      while (p != end && !ends_field(*p)) {
        has_nul |= *p == '\0';
        ++p;
      }
      bool overflow = false;
      number = field_value({field, static_cast<std::size_t>(p - field)}, has_nul, overflow);
      if (overflow) {
        out.overflow = true;
        break;
      }
    }
    while (p != end && is_skipped(*p)) ++p;
    if (p != end && (*p == ',' || *p == '\n')) {
      ++p;
    } else if (p != end && *p == '\r') {
      ++p;
      while (p != end && *p == '\0') ++p;
      if (p != end && *p == '\n') ++p;
    }
    values.push_back(*number);
  }
  out.values = std::move(values);
}

std::size_t decode_lines(std::string_view text, std::vector<BlockNumbers>& pieces) {
  const std::size_t wanted = numeric::text_pieces(text.size(), kSmallestPiece);
  if (pieces.empty()) pieces.resize(1);
  if (wanted <= 1) {
    decode_lines_sequentially(text, pieces[0]);
    return 1;
  }

  std::vector<std::size_t> cuts{0};
  for (std::size_t piece = 1; piece < wanted; ++piece) {
    const std::size_t cut = next_cut(text, std::max(cuts.back(), text.size() * piece / wanted));
    if (cut == std::string_view::npos || cut >= text.size()) break;
    cuts.push_back(cut);
  }
  cuts.push_back(text.size());
  const std::size_t count = cuts.size() - 1;
  if (pieces.size() < count) pieces.resize(count);
  numeric::parallel_for(0, static_cast<std::int64_t>(count), [&](std::int64_t piece) {
    const std::size_t first = cuts[piece];
    decode_lines_sequentially(text.substr(first, cuts[piece + 1] - first), pieces[piece]);
  });
  // The pieces up to the first that overflowed.
  std::size_t used = 0;
  while (used < count && !pieces[used++].overflow) {
  }
  return used;
}

}  // namespace textio
