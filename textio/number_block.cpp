#include "textio/number_block.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include <immintrin.h>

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

// The short form of a field: after an optional sign, 1 to 15 bytes of digits with at most one
// point, up to a byte that ends the field. Nearly every field of a data file takes this form. A
// loop over its bytes mispredicts where each run of digits ends and makes each field wait for the
// one before it; so the classes of 64 bytes at a time are taken as bit masks, and each field's
// length, point and end, and where the next begins, follow from them in a few steps. Its value is
// its digits as one whole number, exact below 10^15, divided by the power of ten of its fraction
// digits: the one rounding that common_form makes for it.
namespace short_form {

// The bytes a window of text holds: their classes from `at` on, a bit for each byte.
constexpr std::ptrdiff_t kWindow = 64;
// Fields are read from the first kReach bytes of a window, so that each one's 16 bytes and the
// byte after them lie within it.
constexpr std::ptrdiff_t kReach = 48;

struct Window {
  const char* at = nullptr;
  std::uint64_t number = 0;  // digits and points
  std::uint64_t point = 0;
  std::uint64_t sign = 0;
  std::uint64_t skipped = 0;  // blanks, tabs and NULs
  std::uint64_t ends = 0;     // blanks, tabs, commas and line ends
};

using Shuffle = std::array<signed char, 16>;

// Moves the first n bytes of a vector to its end, zeros before them.
constexpr std::array<Shuffle, 16> kToEnd = [] {
  std::array<Shuffle, 16> masks{};
  for (int n = 0; n < 16; ++n) {
    for (int i = 0; i < 16; ++i)
      masks[n][i] = static_cast<signed char>(i >= 16 - n ? i - (16 - n) : -128);
  }
  return masks;
}();

// Drops byte q of a vector (entry 16 drops none), the bytes before it moving one place on.
constexpr std::array<Shuffle, 17> kDrop = [] {
  std::array<Shuffle, 17> masks{};
  for (int q = 0; q < 17; ++q) {
    for (int i = 0; i < 16; ++i)
      masks[q][i] = static_cast<signed char>(q == 16 || i > q ? i : i == 0 ? -128 : i - 1);
  }
  return masks;
}();

__attribute__((target("ssse3"), always_inline)) inline __m128i load(const void* at) {
  return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

__attribute__((target("ssse3"), always_inline)) inline __m128i equals(__m128i bytes, char c) {
  return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
}

__attribute__((target("ssse3"), always_inline)) inline std::uint64_t bits(__m128i is, int quarter) {
  return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(is))} << (16 * quarter);
}

// The classes of the 64 bytes from `at`.
__attribute__((target("ssse3"))) inline Window window_at(const char* at) {
  Window window;
  window.at = at;
  for (int quarter = 0; quarter < 4; ++quarter) {
    const __m128i bytes = load(at + 16 * quarter);
    const __m128i digits = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(digits, _mm_set1_epi8(9)), digits);
    const __m128i is_point = equals(bytes, '.');
    const __m128i is_blank = _mm_or_si128(equals(bytes, ' '), equals(bytes, '\t'));
    const __m128i is_end =
        _mm_or_si128(_mm_or_si128(equals(bytes, ','), equals(bytes, '\r')), equals(bytes, '\n'));
    window.number |= bits(_mm_or_si128(is_digit, is_point), quarter);
    window.point |= bits(is_point, quarter);
    window.sign |= bits(_mm_or_si128(equals(bytes, '+'), equals(bytes, '-')), quarter);
    window.skipped |= bits(_mm_or_si128(is_blank, equals(bytes, '\0')), quarter);
    window.ends |= bits(_mm_or_si128(is_blank, is_end), quarter);
  }
  return window;
}

// The field at `p`, within the window's reach, when it takes the short form: its value, and `p`
// past it and the blanks, tabs and NULs after it (or at the window's end, where the caller skips
// any more). False, with nothing changed, for any other field.
__attribute__((target("ssse3"))) inline bool read(const Window& window, const char*& p,
                                                  float& value) {
  const auto offset = static_cast<unsigned>(p - window.at);
  const auto start = offset + static_cast<unsigned>((window.sign >> offset) & 1);
  const auto length = static_cast<unsigned>(std::countr_one(window.number >> start));
  if (length > 15) return false;
  const unsigned stop = start + length;
  const std::uint64_t points = (window.point >> start) & ((std::uint64_t{1} << length) - 1);
  const unsigned digit_count = length - (points != 0 ? 1 : 0);
  if (((window.ends >> stop) & 1) == 0 || (points & (points - 1)) != 0 || digit_count == 0) {
    return false;
  }
  // The digits right-aligned, without the point: 16 digits, the first of them zeros.
  const __m128i digits = _mm_sub_epi8(load(window.at + start), _mm_set1_epi8('0'));
  const int point_at = points != 0 ? 16 - static_cast<int>(length) + std::countr_zero(points) : 16;
  const __m128i aligned = _mm_shuffle_epi8(digits, load(kToEnd[length].data()));
  const __m128i packed = _mm_shuffle_epi8(aligned, load(kDrop[point_at].data()));
  // Pairs, fours, then eights of digits as whole numbers.
  const __m128i pairs = _mm_maddubs_epi16(
      packed, _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
  const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours),
                                        _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
  const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si32(eights));
  const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(eights, 4)));
  const auto whole = static_cast<double>(high * 100000000 + low);
  const unsigned fraction = points != 0 ? length - 1 - std::countr_zero(points) : 0;
  const double magnitude = whole / kExactPowersOfTen[fraction];
  value = static_cast<float>(*p == '-' ? -magnitude : magnitude);
  p = window.at + std::countr_zero(~window.skipped & (~std::uint64_t{0} << stop));
  return true;
}

}  // namespace short_form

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

namespace {

// One call of the sequential read after another: blanks, tabs and NULs skipped, the field up to a
// blank, tab, comma or line end, blanks skipped again, then one comma or one line end consumed.
// The text ends at a cut point, so every field ends within it. The numbers gather in a vector
// of this thread's own (the pieces' vectors lie side by side: growing them in place would make
// the threads fight over their cache lines). With `kShortForm`, fields in the short form are
// read from windows of the text, where a window's bytes are left.
template <bool kShortForm>
inline void decode_loop(std::string_view text, BlockNumbers& out) {
  std::vector<float> values = std::move(out.values);
  values.clear();
  out.overflow = false;
  const char* p = text.data();
  const char* const end = p + text.size();
  short_form::Window window;
  const char* reach = p;  // the window serves the fields that begin before this
  while (p != end) {
    while (p != end && is_skipped(*p)) ++p;
    if (p == end) break;
    float number;
    bool read = false;
    if constexpr (kShortForm) {
      if (p >= reach && end - p >= short_form::kWindow) {
        window = short_form::window_at(p);
        reach = p + short_form::kReach;
      }
      read = p < reach && short_form::read(window, p, number);
    }
    if (!read) {
      // Most other fields are a number in the common form and nothing else: read in one pass.
      const char* number_end = nullptr;
      const std::optional<float> common = common_form(p, end, number_end);
      if (common && (number_end == end || ends_field(*number_end))) {
        p = number_end;
        number = *common;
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
    }
    while (p != end && is_skipped(*p)) ++p;
    if (p != end && (*p == ',' || *p == '\n')) {
      ++p;
    } else if (p != end && *p == '\r') {
      ++p;
      while (p != end && *p == '\0') ++p;
      if (p != end && *p == '\n') ++p;
    }
    values.push_back(number);
  }
  out.values = std::move(values);
}

__attribute__((target("ssse3"), flatten)) void decode_with_short_form(std::string_view text,
                                                                      BlockNumbers& out) {
  decode_loop<true>(text, out);
}

__attribute__((flatten)) void decode_plainly(std::string_view text, BlockNumbers& out) {
  decode_loop<false>(text, out);
}

}  // namespace

void decode_lines_sequentially(std::string_view text, BlockNumbers& out) {
  static const bool has_ssse3 = __builtin_cpu_supports("ssse3");
  if (has_ssse3) {
    decode_with_short_form(text, out);
  } else {
    decode_plainly(text, out);
  }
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
