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

// Windows of 64 bytes of text taken at once, each byte's class a bit of a mask. Where a window
// holds no NUL and no empty field (two commas or line ends with no field between), the fields
// are the runs of bytes that are neither blank, tab, comma nor line end, one after another, and
// each run's place follows from the masks in a step or two: no field waits for the one before
// it to be read, and no branch depends on where a run of digits ends. A field in the short form
// (after an optional sign, 1 to 15 bytes of digits with at most one point) has as its value its
// digits as one whole number, exact below 10^15, divided by the power of ten of its fraction
// digits: the one rounding that common_form makes for it. Every other field is read as the
// sequential read reads it.
namespace windows {

constexpr unsigned kWindow = 64;
// A window is taken where this many bytes are left: a field's 16 bytes, read from anywhere
// within it, and the byte after it lie within the text.
constexpr std::ptrdiff_t kNeeded = kWindow + 16;

struct Masks {
  std::uint64_t field = 0;   // bytes of fields
  std::uint64_t number = 0;  // digits and points
  std::uint64_t point = 0;
  std::uint64_t sign = 0;
  std::uint64_t minus = 0;
  std::uint64_t ender = 0;  // commas, LFs and CRs that no LF follows: each ends what comes before
  bool has_nul = false;
};

using Shuffle = std::array<signed char, 16>;

// For a field of `size` bytes of digits and point at the start of a vector, the point at byte
// `point` (16: none), the shuffle that moves its digits to the end of the vector without the
// point, zeros before them.
constexpr std::array<std::array<Shuffle, 17>, 16> kGather = [] {
  std::array<std::array<Shuffle, 17>, 16> masks{};
  for (int size = 0; size < 16; ++size) {
    for (int point = 0; point < 17; ++point) {
      // Byte i of the result takes the digit that many places from the field's end.
      int from = size - 1;
      for (int i = 15; i >= 0; --i, --from) {
        if (from == point) --from;
        masks[size][point][i] = static_cast<signed char>(from >= 0 ? from : -128);
      }
    }
  }
  return masks;
}();

__attribute__((target("avx2,bmi,bmi2"), always_inline)) inline __m128i load(const void* at) {
  return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

__attribute__((target("avx2,bmi,bmi2"), always_inline)) inline __m256i equals(__m256i bytes,
                                                                              char c) {
  return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

__attribute__((target("avx2,bmi,bmi2"), always_inline)) inline std::uint64_t bits(__m256i is,
                                                                                  int half) {
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(is))} << (32 * half);
}

// The masks of the 64 bytes from `at` (the byte after them shows whether a CR at the end has
// its LF).
__attribute__((target("avx2,bmi,bmi2"))) inline Masks masks_at(const char* at) {
  Masks masks;
  std::uint64_t separator = 0, cr = 0, lf = 0, nul = 0;
  for (int half = 0; half < 2; ++half) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 * half));
    const __m256i digits = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
    const __m256i is_digit =
        _mm256_cmpeq_epi8(_mm256_min_epu8(digits, _mm256_set1_epi8(9)), digits);
    const __m256i is_point = equals(bytes, '.');
    const __m256i is_comma = equals(bytes, ',');
    const __m256i is_cr = equals(bytes, '\r');
    const __m256i is_lf = equals(bytes, '\n');
    const __m256i is_nul = _mm256_cmpeq_epi8(bytes, _mm256_setzero_si256());
    const __m256i is_blank = _mm256_or_si256(equals(bytes, ' '), equals(bytes, '\t'));
    const __m256i is_minus = equals(bytes, '-');
    masks.number |= bits(_mm256_or_si256(is_digit, is_point), half);
    masks.point |= bits(is_point, half);
    masks.sign |= bits(_mm256_or_si256(equals(bytes, '+'), is_minus), half);
    masks.minus |= bits(is_minus, half);
    separator |= bits(_mm256_or_si256(_mm256_or_si256(is_blank, is_comma),
                                      _mm256_or_si256(_mm256_or_si256(is_cr, is_lf), is_nul)),
                      half);
    masks.ender |= bits(_mm256_or_si256(is_comma, is_lf), half);
    cr |= bits(is_cr, half);
    lf |= bits(is_lf, half);
    nul |= bits(is_nul, half);
  }
  const std::uint64_t lf_after = (lf >> 1) | (std::uint64_t{at[kWindow] == '\n'} << 63);
  masks.ender |= cr & ~lf_after;
  masks.field = ~separator;
  masks.has_nul = nul != 0;
  return masks;
}

// The bits from `from` up to `to` (at most 64).
inline std::uint64_t bits_between(unsigned from, unsigned to) {
  const std::uint64_t below_to = to >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1;
  return below_to & ~((std::uint64_t{1} << from) - 1);
}

// A field found in a window: where it lies and, in the short form, how its value is taken.
struct Field {
  std::uint8_t offset;
  std::uint8_t length;
  std::uint8_t start;     // its first digit or point, after the sign
  std::uint8_t size;      // digits and point; 0 when the field is not in the short form
  std::uint8_t point;     // where the point lies from the start; 16: none
  std::uint8_t fraction;  // digits after the point
  std::uint8_t negative;
};

// The field of `length` bytes at `offset`, and whether it takes the short form.
inline Field field_at(const Masks& masks, unsigned offset, unsigned length) {
  const auto sign = static_cast<unsigned>((masks.sign >> offset) & 1);
  const unsigned start = offset + sign;
  const unsigned size = length - sign;
  const std::uint64_t run = (std::uint64_t{1} << (size & 15)) - 1;
  const std::uint64_t points = (masks.point >> start) & run;
  const bool short_form = size != 0 && size <= 15 && ((~masks.number >> start) & run) == 0 &&
                          (points & (points - 1)) == 0 && size != (points != 0 ? 1u : 0u);
  const unsigned point = points != 0 ? static_cast<unsigned>(std::countr_zero(points)) : 16;
  return {static_cast<std::uint8_t>(offset),
          static_cast<std::uint8_t>(length),
          static_cast<std::uint8_t>(start),
          static_cast<std::uint8_t>(short_form ? size : 0),
          static_cast<std::uint8_t>(point),
          static_cast<std::uint8_t>(points != 0 ? size - 1 - point : 0),
          static_cast<std::uint8_t>((masks.minus >> offset) & 1)};
}

// The value of a field in the short form of the window at `at`.
__attribute__((target("avx2,bmi,bmi2"))) inline float short_value(const char* at,
                                                                  const Field& field) {
  // The digits right-aligned, without the point: 16 digits, the first of them zeros.
  const __m128i digits = _mm_sub_epi8(load(at + field.start), _mm_set1_epi8('0'));
  const __m128i packed = _mm_shuffle_epi8(digits, load(kGather[field.size][field.point].data()));
  // Pairs, fours, then eights of digits as whole numbers.
  const __m128i pairs = _mm_maddubs_epi16(
      packed, _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
  const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours),
                                        _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
  const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si32(eights));
  const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(eights, 4)));
  const auto whole = static_cast<double>(high * 100000000 + low);
  const double magnitude = whole / kExactPowersOfTen[field.fraction];
  // The sign set without a branch, which signs in no order would mispredict.
  return static_cast<float>(std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) ^
                                                  (std::uint64_t{field.negative} << 63)));
}

}  // namespace windows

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

// What the sequential read does after a field: blanks, tabs and NULs skipped, then one comma or
// one line end consumed; whether there was one.
inline bool end_field(const char*& p, const char* const end) {
  while (p != end && is_skipped(*p)) ++p;
  if (p != end && (*p == ',' || *p == '\n')) {
    ++p;
    return true;
  }
  if (p != end && *p == '\r') {
    ++p;
    while (p != end && *p == '\0') ++p;
    if (p != end && *p == '\n') ++p;
    return true;
  }
  return false;
}

// Where a run of windows stopped.
struct WindowsRun {
  const char* stopped;  // the window that could not be taken, or where too few bytes were left
  bool overflow;
};

// The numbers of the windows from `at` into `values`, up to a window that is not plain or too few
// bytes left; `last_end` is then where the last field taken ends. `at` is where a field begins or
// the bytes between two fields do, and `enders` tells whether a comma or line end has been
// consumed since the last field (or the text began there).
__attribute__((target("avx2,bmi,bmi2"))) WindowsRun take_windows(const char* at,
                                                                 const char* const end, bool enders,
                                                                 const char*& last_end,
                                                                 std::vector<float>& values) {
  for (; end - at >= windows::kNeeded;) {
    const windows::Masks masks = windows::masks_at(at);
    const std::uint64_t starts = masks.field & ~(masks.field << 1);
    // A field that reaches the window's end may go on beyond it: the next window begins there.
    std::uint64_t taken = starts;
    unsigned next = 64;
    if ((masks.field >> 63) != 0) {
      next = 63 - static_cast<unsigned>(std::countl_zero(starts));
      taken &= ~(std::uint64_t{1} << next);
    }
    if (masks.has_nul || next == 0) return {at, false};
    // The fields are found first, their values taken after in a loop of their own: no value
    // waits for the finding of the next field, nor the finding for a value.
    std::array<windows::Field, windows::kWindow / 2> fields;
    unsigned count = 0;
    unsigned gap_from = 0;  // where the bytes after the last field found begin
    bool plain = true;
    while (taken != 0) {
      const auto offset = static_cast<unsigned>(std::countr_zero(taken));
      taken &= taken - 1;
      // One comma or line end at most since the last field: more make empty fields.
      const std::uint64_t gap = masks.ender & windows::bits_between(gap_from, offset);
      if ((gap & (gap - 1)) != 0 || (enders && gap != 0)) {
        plain = false;
        break;
      }
      enders = false;
      const auto length = static_cast<unsigned>(std::countr_one(masks.field >> offset));
      fields[count++] = windows::field_at(masks, offset, length);
      gap_from = offset + length;
    }
    if (plain) {
      const std::uint64_t gap = masks.ender & windows::bits_between(gap_from, next);
      plain = (gap & (gap - 1)) == 0 && !(enders && gap != 0);
      enders = next == 64 && (enders || gap != 0);
    }
    const std::size_t first = values.size();
    values.resize(first + count);
    float* const numbers = values.data() + first;
    for (unsigned i = 0; i < count; ++i) {
      const windows::Field& field = fields[i];
      if (field.size != 0) {
        numbers[i] = windows::short_value(at, field);
      } else {
        bool overflow = false;
        numbers[i] = field_value({at + field.offset, field.length}, false, overflow);
        if (overflow) {
          values.resize(first + i);
          return {at, true};
        }
      }
    }
    if (count > 0) last_end = at + gap_from;
    if (!plain) return {at, false};
    at += next;
  }
  return {at, false};
}

// One call of the sequential read after another: blanks, tabs and NULs skipped, the field up to a
// blank, tab, comma or line end, blanks skipped again, then one comma or one line end consumed.
// The text ends at a cut point, so every field ends within it. The numbers gather in a vector
// of this thread's own (the pieces' vectors lie side by side: growing them in place would make
// the threads fight over their cache lines). With `kWindows`, the text is read a window at a
// time where its windows allow, and field by field where they do not, up to the window beyond.
template <bool kWindows>
inline void decode_loop(std::string_view text, BlockNumbers& out) {
  std::vector<float> values = std::move(out.values);
  values.clear();
  out.overflow = false;
  const char* p = text.data();
  const char* const end = p + text.size();
  const char* windows_from = p;    // where windows are tried again
  const char* last_end = nullptr;  // where the last field read ends
  bool enders = true;  // a comma or line end before the first field makes an empty field
  while (p != end) {
    if constexpr (kWindows) {
      if (p >= windows_from && end - p >= windows::kNeeded) {
        const WindowsRun run = take_windows(p, end, enders, last_end, values);
        if (run.overflow) {
          out.overflow = true;
          break;
        }
        windows_from = run.stopped + windows::kWindow;
        // On from the end of the last field taken, as the sequential read goes on.
        if (last_end != nullptr) {
          p = last_end;
          enders = end_field(p, end);
        } else {
          p = text.data();
        }
        continue;
      }
    }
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
    last_end = p;
    enders = end_field(p, end);
    values.push_back(*number);
  }
  out.values = std::move(values);
}

__attribute__((target("avx2,bmi,bmi2"), flatten)) void decode_in_windows(std::string_view text,
                                                                         BlockNumbers& out) {
  decode_loop<true>(text, out);
}

__attribute__((flatten)) void decode_plainly(std::string_view text, BlockNumbers& out) {
  decode_loop<false>(text, out);
}

}  // namespace

void decode_lines_sequentially(std::string_view text, BlockNumbers& out) {
  static const bool has_vectors = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                                  __builtin_cpu_supports("bmi2");
  if (has_vectors) {
    decode_in_windows(text, out);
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
