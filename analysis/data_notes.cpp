// Notes on what the data file held: fields that hold no number, numbers beyond R x C, lines
// whose count of numbers is not C, and fewer specimens than variables.
#include "analysis/data_notes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <immintrin.h>

#include "analysis/channels.hpp"
#include "analysis/report_lines.hpp"
#include "numeric/arith.hpp"
#include "numeric/matrix.hpp"
#include "numeric/parallel.hpp"
#include "textio/file_reads.hpp"

namespace analysis {

namespace {

bool is_digit(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0' < base;
  const char lower = static_cast<char>(c | 0x20);
  return base == 16 && lower >= 'a' && lower <= 'f';
}

// The count of fields on each line, as far as the lines agree: a line's fields are those that
// start on it; a line of blanks (and NULs) alone is not counted.
class LineCounts {
 public:
  void field() { ++on_line_; }
  void fields(std::uint64_t count) { on_line_ += count; }
  void line_end(bool blank_line) {
    if (!blank_line) agree(on_line_);
    on_line_ = 0;
  }
  std::uint64_t common() const { return disagree_ ? 0 : count_; }
  // The lines of a later part of the file.
  void follow(const LineCounts& later) {
    if (later.disagree_) disagree_ = true;
    if (later.count_ != 0) agree(later.count_);
  }

 private:
  void agree(std::uint64_t count) {
    if (count_ == 0) count_ = count;
    if (count != count_) disagree_ = true;
  }
  std::uint64_t on_line_ = 0;
  std::uint64_t count_ = 0;
  bool disagree_ = false;
};

// A note's pieces, texts and numbers in the free number format, on the console and then in the
// report.
void show_note(const Channels& out,
               std::initializer_list<std::variant<std::string_view, float>> pieces) {
  for (const Channel& channel : {out.console, out.report}) {
    for (const auto& piece : pieces) {
      if (const auto* text = std::get_if<std::string_view>(&piece)) {
        channel.text(*text);
      } else {
        channel.number(std::get<float>(piece));
      }
    }
    channel.end_line();
  }
}

}  // namespace

bool holds_number(std::string_view field) {
  if (!field.empty() && (field[0] == '+' || field[0] == '-')) field.remove_prefix(1);
  if (field.empty()) return false;
  if (is_digit(field[0], 10)) return true;
  if (field.size() < 2) return false;
  if (field[0] == '.') return is_digit(field[1], 10);
  if (field[0] != '&' || field.size() < 3) return false;
  const char kind = static_cast<char>(field[1] | 0x20);
  return (kind == 'h' && is_digit(field[2], 16)) || (kind == 'o' && is_digit(field[2], 8));
}

namespace {

// What one part of a data file holds, the part starting at the beginning of a line.
struct PieceScan {
  std::uint64_t fields = 0;
  std::uint64_t fields_without_number = 0;  // among its first `wanted`
  bool more_after_wanted = false;
  bool content = false;  // anything but separators
  LineCounts lines;
  // Where its fields without a number are (their ordinals in the part, from 1), while they are
  // few enough to keep, and the ordinal of its last field that is not empty: what the notes need
  // of the part where the R x C numbers end, without scanning it again.
  std::vector<std::uint64_t> without_number_at;
  bool all_kept = true;
  std::uint64_t last_with_content = 0;
};

constexpr std::size_t kKeptOrdinals = 4096;

// The bytes the scan treats apart: blanks and tabs (and NULs between fields) around a field,
// and what ends it.
enum ByteKind : unsigned char { kText, kSpace, kNul, kComma, kCarriageReturn, kLineFeed };

constexpr std::array<ByteKind, 256> kByteKind = [] {
  std::array<ByteKind, 256> kinds{};
  kinds[' '] = kinds['\t'] = kSpace;
  kinds['\0'] = kNul;
  kinds[','] = kComma;
  kinds['\r'] = kCarriageReturn;
  kinds['\n'] = kLineFeed;
  return kinds;
}();

ByteKind kind_of(char c) {
  return kByteKind[static_cast<unsigned char>(c)];
}

bool is_blank_kind(ByteKind kind) {
  return kind == kSpace || kind == kNul;
}

// The `ordinal`th field of the part holds no number.
void note_without_number(PieceScan& scan, std::uint64_t ordinal) {
  ++scan.fields_without_number;
  if (scan.without_number_at.size() < kKeptOrdinals) {
    scan.without_number_at.push_back(ordinal);
  } else {
    scan.all_kept = false;
  }
}

// The fields of the stretch from `at` (a field's first byte) that holds nothing but field bytes,
// blanks and tabs, 32 bytes at a time: there every field starts after a blank or a tab and is
// not empty. Counts in `fields` (the part's so far) all but the last field that the stretch
// starts, whose end may lie beyond it, and returns where that one starts (`at` when the
// stretch holds no whole field), for the plain loop to go on from. A field that starts with a
// digit holds a number; the others are looked at one by one. So a block whose fields all start
// with a digit is counted whole: each start in it ends the field before it.
__attribute__((target("avx2"))) const char* scan_plain_stretch(const char* at, const char* end,
                                                               std::uint64_t& fields,
                                                               PieceScan& scan) {
  const __m256i nul = _mm256_setzero_si256(), comma = _mm256_set1_epi8(','),
                cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n'),
                space = _mm256_set1_epi8(' '), tab = _mm256_set1_epi8('\t'),
                below_zero = _mm256_set1_epi8('0' - 1), above_nine = _mm256_set1_epi8('9' + 1);
  const char* last_start = at;  // the field not yet counted
  bool last_is_digit = is_digit(*at, 10);
  const std::uint64_t first = fields;
  std::uint32_t before =
      1;  // whether the byte before the block is a field byte (at's start is known)
  for (const char* block = at; end - block >= 32; block += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
    const __m256i ends = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, nul), _mm256_cmpeq_epi8(bytes, comma)),
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, cr), _mm256_cmpeq_epi8(bytes, lf)));
    if (_mm256_movemask_epi8(ends) != 0) break;
    const auto blanks = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, space), _mm256_cmpeq_epi8(bytes, tab))));
    const auto digits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(
        _mm256_cmpgt_epi8(bytes, below_zero), _mm256_cmpgt_epi8(above_nine, bytes))));
    const std::uint32_t text = ~blanks;
    const std::uint32_t starts = text & ~((text << 1) | before);
    before = text >> 31;
    if (starts == 0) continue;
    const int last_bit = 31 - std::countl_zero(starts);
    // Every field that a start in this block ends: the one not yet counted, and those starting
    // in the block before its last start.
    const std::uint32_t ended = starts & ~(std::uint32_t{1} << last_bit);
    if (last_is_digit && (ended & ~digits) == 0) {
      fields += static_cast<std::uint64_t>(std::popcount(starts));
    } else {
      for (std::uint32_t next = starts; next != 0; next &= next - 1) {
        const char* start = block + std::countr_zero(next);
        // The field from last_start ends before this start: whole, and within the stretch.
        ++fields;
        if (!is_digit(*last_start, 10)) {
          const char* field_end = last_start;
          while (kind_of(*field_end) == kText) ++field_end;
          if (!holds_number({last_start, static_cast<std::size_t>(field_end - last_start)}))
            note_without_number(scan, fields);
        }
        last_start = start;
      }
    }
    last_start = block + last_bit;
    last_is_digit = (digits >> last_bit & 1) != 0;
  }
  if (fields == first) return at;
  scan.lines.fields(fields - first);
  scan.content = true;
  scan.last_with_content = fields;
  return last_start;
}

// The reading rule's fields of `bytes` from the start of a line, as scan_data_file counts them.
PieceScan scan_piece(std::string_view bytes, std::uint64_t wanted) {
  PieceScan scan;
  LineCounts& lines = scan.lines;
  std::uint64_t fields = 0;
  bool line_blank = true;  // nothing but blanks on the current line so far
  std::string field;
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  // The stretches of plain fields are taken 32 bytes at a time when every field counts.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  const bool stretches = avx2 && wanted == std::numeric_limits<std::uint64_t>::max();
  while (at != end) {
    while (at != end && is_blank_kind(kind_of(*at))) ++at;
    if (at == end) break;  // the end where a field would begin: no field
    if (stretches && kind_of(*at) == kText) at = scan_plain_stretch(at, end, fields, scan);
    // A field starts here, empty when a comma or a line end follows at once.
    ++fields;
    lines.field();
    const char* const start = at;
    while (at != end && kind_of(*at) == kText) ++at;
    std::string_view text(start, static_cast<std::size_t>(at - start));
    if (at != end && *at == '\0') {  // NULs inside a field are not part of it
      field.assign(text);
      for (; at != end && (kind_of(*at) == kText || *at == '\0'); ++at) {
        if (*at != '\0') field += *at;
      }
      text = field;
    }
    if (!text.empty()) {
      line_blank = false;
      scan.content = true;
      scan.last_with_content = fields;
      if (fields <= wanted && !holds_number(text)) note_without_number(scan, fields);
    }
    while (at != end && is_blank_kind(kind_of(*at))) ++at;
    if (at != end && *at == ',') {
      line_blank = false;
      ++at;
    } else if (at != end && (*at == '\r' || *at == '\n')) {
      // CR LF is one line end.
      at += *at == '\r' && at + 1 != end && at[1] == '\n' ? 2 : 1;
      lines.line_end(line_blank);
      line_blank = true;
    }
    if (fields == wanted) {
      for (const char* rest = at; rest != end && !scan.more_after_wanted; ++rest) {
        scan.more_after_wanted = kind_of(*rest) == kText;
      }
    }
  }
  if (fields > 0 && !line_blank) lines.line_end(false);
  scan.fields = fields;
  return scan;
}

// A large file is scanned in parts on all threads: part p runs from just after the first line
// feed at or after p x kPieceBytes (from the start for the first) to just after the first one at
// or after (p + 1) x kPieceBytes, or to the end. The reading rule starts a line afresh after a
// line feed, so the parts' counts add up to the whole file's; a part within one long line is
// empty.
constexpr std::size_t kPieceBytes = kScanPartBytes;

std::size_t piece_count(std::uint64_t size) {
  return static_cast<std::size_t>(
      std::max<std::uint64_t>(1, (size + kPieceBytes - 1) / kPieceBytes));
}

// Part p of bytes held in memory.
std::string_view piece_of(std::string_view bytes, std::size_t p) {
  const auto start_after = [&](std::size_t at) {
    if (at >= bytes.size()) return bytes.size();
    const std::size_t feed = bytes.find('\n', at);
    return feed == std::string_view::npos ? bytes.size() : feed + 1;
  };
  const std::size_t first = p == 0 ? 0 : start_after(p * kPieceBytes);
  const std::size_t last = start_after((p + 1) * kPieceBytes);
  return first < last ? bytes.substr(first, last - first) : std::string_view{};
}

// Part p of the file open as `fd`, `size` bytes long as it was opened, read into `buffer` (of the
// calling thread's own); nullopt when a read fails. A file that has shrunk meanwhile ends where
// its reads end.
std::optional<std::string_view> file_piece(int fd, std::uint64_t size, std::size_t p,
                                           std::string& buffer) {
  const auto append = [&](std::uint64_t offset, std::size_t length) {
    return textio::read_at(fd, offset, length, buffer);
  };
  constexpr std::size_t kLineTail = std::size_t{1} << 16;
  const std::uint64_t begin = std::uint64_t{p} * kPieceBytes;
  const std::uint64_t nominal_end = std::min<std::uint64_t>(size, begin + kPieceBytes);
  buffer.clear();
  if (append(begin, static_cast<std::size_t>(nominal_end - begin)) < 0) return std::nullopt;
  std::size_t first = 0;
  if (p > 0) {
    const std::size_t feed = buffer.find('\n');
    // No line starts within the part: it lies inside a line that a part before holds.
    if (feed == std::string::npos) return std::string_view{};
    first = feed + 1;
  }
  const std::string_view read = buffer;
  if (nominal_end == size || buffer.size() < nominal_end - begin) return read.substr(first);
  // The part's last line runs on to the first line feed at or after its nominal end.
  for (std::size_t from = buffer.size();;) {
    const ssize_t got = append(begin + buffer.size(), kLineTail);
    if (got < 0) return std::nullopt;
    const std::string_view grown = buffer;
    const std::size_t feed = grown.find('\n', from);
    if (feed != std::string_view::npos) return grown.substr(first, feed + 1 - first);
    if (got == 0) return grown.substr(first);
    from = buffer.size();
  }
}

// The counts of all parts combined; `piece(p, buffer)` gives part p (with `buffer` a thread's
// own to read it into), or nullopt when it cannot be read.
template <class Piece>
std::optional<DataFileScan> scan_pieces(std::size_t count, std::uint64_t wanted, Piece&& piece) {
  // Each part's counts of all its fields; then, for the part where field `wanted` falls, what
  // depends on where the R x C numbers end, from the places kept or by scanning it again.
  std::vector<PieceScan> pieces(count);
  std::atomic<bool> unreadable = false;
  // A part is read into a buffer that the threads pass on to one another; all are freed with the
  // scan.
  std::vector<std::string> kept;
  textio::PartBuffers buffers(kept);
  numeric::parallel_for(0, static_cast<std::int64_t>(count), [&](std::int64_t p) {
    std::string buffer = buffers.take();
    const auto at = static_cast<std::size_t>(p);
    if (const std::optional<std::string_view> bytes = piece(at, buffer)) {
      pieces[at] = scan_piece(*bytes, std::numeric_limits<std::uint64_t>::max());
    } else {
      unreadable = true;
    }
    buffers.give(std::move(buffer));
  });
  if (unreadable) return std::nullopt;
  DataFileScan scan;
  LineCounts lines;
  std::uint64_t before = 0;  // the fields of the parts before
  bool after_wanted = false;
  for (std::size_t p = 0; p < count; ++p) {
    const PieceScan& part = pieces[p];
    lines.follow(part.lines);
    if (after_wanted) {
      scan.more_after_wanted = scan.more_after_wanted || part.content;
    } else if (wanted == 0) {
      // no field is among the first 0
    } else if (before + part.fields < wanted) {
      scan.fields_without_number += part.fields_without_number;
    } else if (const std::uint64_t last = wanted - before; part.all_kept) {
      scan.fields_without_number += static_cast<std::uint64_t>(
          std::upper_bound(part.without_number_at.begin(), part.without_number_at.end(), last) -
          part.without_number_at.begin());
      scan.more_after_wanted = part.last_with_content > last;
      after_wanted = true;
    } else {
      std::string buffer;
      const std::optional<std::string_view> bytes = piece(p, buffer);
      if (!bytes) return std::nullopt;
      const PieceScan again = scan_piece(*bytes, last);
      scan.fields_without_number += again.fields_without_number;
      scan.more_after_wanted = again.more_after_wanted;
      after_wanted = true;
    }
    before += part.fields;
  }
  scan.fields_per_line = lines.common();
  return scan;
}

}  // namespace

DataFileScan scan_data_file(std::string_view bytes, std::uint64_t wanted) {
  return *scan_pieces(piece_count(bytes.size()), wanted,
                      [&](std::size_t p, std::string&) -> std::optional<std::string_view> {
                        return piece_of(bytes, p);
                      });
}

std::optional<DataFileScan> scan_regular_file(std::string_view name, std::uint64_t wanted) {
  // Opening a FIFO without O_NONBLOCK would wait for a writer.
  const int fd = ::open(std::string(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<DataFileScan> scan;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    const auto size = static_cast<std::uint64_t>(info.st_size);
    scan = scan_pieces(piece_count(size), wanted, [&](std::size_t p, std::string& buffer) {
      return file_piece(fd, size, p, buffer);
    });
  }
  ::close(fd);
  return scan;
}

void show_data_notes(const Channels& out, std::string_view name, const Dimensions& dims) {
  namespace text = report_lines;
  const float rows = dims.typed_rows;
  const float cols = dims.typed_cols;
  const auto wanted = static_cast<std::uint64_t>(dims.rows) * static_cast<std::uint64_t>(dims.cols);
  if (const std::optional<DataFileScan> scan = scan_regular_file(name, wanted)) {
    if (scan->fields_without_number > 0) {
      show_note(out, {text::kNote, static_cast<float>(scan->fields_without_number),
                      text::kNoNumberFields});
    }
    if (scan->more_after_wanted) {
      show_note(out, {text::kOnlyFirst, numeric::store(double(rows) * cols), text::kOnlyFirstEnd});
    }
    if (scan->fields_per_line > 1 && static_cast<float>(scan->fields_per_line) != cols) {
      show_note(out,
                {text::kEachLine, static_cast<float>(scan->fields_per_line), text::kButCIs, cols});
    }
  }
  if (rows > 0 && rows <= cols) {
    show_note(out, {text::kWith, rows, text::kAtMost, numeric::store(double(rows) - 1),
                    text::kNonZeroRoots});
  }
}

}  // namespace analysis
