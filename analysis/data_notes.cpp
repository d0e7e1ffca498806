// Notes on what the data file held: fields that hold no number, numbers beyond R x C, lines
// whose count of numbers is not C, and fewer specimens than variables.
#include "analysis/data_notes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "analysis/channels.hpp"
#include "analysis/report_lines.hpp"
#include "numeric/arith.hpp"
#include "numeric/matrix.hpp"
#include "numeric/parallel.hpp"

namespace analysis {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\0';
}

bool is_line_end(char c) {
  return c == '\r' || c == '\n';
}

bool ends_field(char c) {
  return c == ' ' || c == '\t' || c == ',' || is_line_end(c);
}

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

// A whole regular file's bytes; empty when it cannot be read again.
std::string read_again(std::string_view name) {
  const int fd = ::open(std::string(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat info {};
  std::string bytes;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
  }
  ::close(fd);
  return bytes;
}

bool is_regular_file(std::string_view name) {
  struct stat info {};
  return ::stat(std::string(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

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
};

// The reading rule's fields of `bytes` from the start of a line, as scan_data_file counts them.
PieceScan scan_piece(std::string_view bytes, std::uint64_t wanted) {
  PieceScan scan;
  LineCounts& lines = scan.lines;
  std::uint64_t fields = 0;
  bool line_blank = true;  // nothing but blanks on the current line so far
  std::string field;
  std::size_t at = 0;
  const std::size_t end = bytes.size();
  auto line_end_at = [&](std::size_t i) {
    // CR LF is one line end.
    return bytes[i] == '\r' && i + 1 < end && bytes[i + 1] == '\n' ? i + 2 : i + 1;
  };
  while (at < end) {
    while (at < end && is_blank(bytes[at])) ++at;
    if (at >= end) break;  // the end where a field would begin: no field
    // A field starts here, empty when a comma or a line end follows at once.
    ++fields;
    lines.field();
    const std::size_t start = at;
    bool with_nul = false;
    while (at < end && !ends_field(bytes[at])) {
      with_nul = with_nul || bytes[at] == '\0';
      ++at;
    }
    std::string_view text = bytes.substr(start, at - start);
    if (with_nul) {  // NULs inside a field are not part of it
      field.clear();
      for (char c : text) {
        if (c != '\0') field += c;
      }
      text = field;
    }
    if (!text.empty()) {
      line_blank = false;
      scan.content = true;
    }
    if (fields <= wanted && !text.empty() && !holds_number(text)) ++scan.fields_without_number;
    while (at < end && is_blank(bytes[at])) ++at;
    if (at < end && bytes[at] == ',') {
      line_blank = false;
      ++at;
    } else if (at < end && is_line_end(bytes[at])) {
      at = line_end_at(at);
      lines.line_end(line_blank);
      line_blank = true;
    }
    if (fields == wanted) {
      for (std::size_t i = at; i < end && !scan.more_after_wanted; ++i) {
        scan.more_after_wanted = !is_blank(bytes[i]) && bytes[i] != ',' && !is_line_end(bytes[i]);
      }
    }
  }
  if (fields > 0 && !line_blank) lines.line_end(false);
  scan.fields = fields;
  return scan;
}

// Parts of a large file are scanned on all threads: each starts after a line feed, where the
// reading rule starts a line afresh, so the parts' counts add up to the whole file's.
constexpr std::size_t kPieceBytes = std::size_t{1} << 22;

// Where the parts of `bytes` begin: just after the first line feed at or after each multiple of
// kPieceBytes.
std::vector<std::size_t> piece_starts(std::string_view bytes) {
  std::vector<std::size_t> starts{0};
  for (std::size_t at = kPieceBytes; at < bytes.size(); at += kPieceBytes) {
    const std::size_t feed = bytes.find('\n', std::max(at, starts.back()));
    if (feed == std::string_view::npos || feed + 1 >= bytes.size()) break;
    if (feed + 1 > starts.back()) starts.push_back(feed + 1);
  }
  return starts;
}

}  // namespace

DataFileScan scan_data_file(std::string_view bytes, std::uint64_t wanted) {
  const std::vector<std::size_t> starts = piece_starts(bytes);
  const std::size_t count = starts.size();
  auto piece = [&](std::size_t p) {
    const std::size_t end = p + 1 < count ? starts[p + 1] : bytes.size();
    return bytes.substr(starts[p], end - starts[p]);
  };
  // Each part's counts of all its fields, then the part where field `wanted` falls scanned again
  // for the notes that depend on where the R x C numbers end.
  std::vector<PieceScan> pieces(count);
  numeric::parallel_for(0, static_cast<std::int64_t>(count), [&](std::int64_t p) {
    const auto at = static_cast<std::size_t>(p);
    pieces[at] = scan_piece(piece(at), std::numeric_limits<std::uint64_t>::max());
  });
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
    } else {
      const PieceScan last = scan_piece(piece(p), wanted - before);
      scan.fields_without_number += last.fields_without_number;
      scan.more_after_wanted = last.more_after_wanted;
      after_wanted = true;
    }
    before += part.fields;
  }
  scan.fields_per_line = lines.common();
  return scan;
}

void show_data_notes(const Channels& out, std::string_view name, const Dimensions& dims) {
  namespace text = report_lines;
  const float rows = dims.typed_rows;
  const float cols = dims.typed_cols;
  if (is_regular_file(name)) {
    const auto wanted =
        static_cast<std::uint64_t>(dims.rows) * static_cast<std::uint64_t>(dims.cols);
    const DataFileScan scan = scan_data_file(read_again(name), wanted);
    if (scan.fields_without_number > 0) {
      show_note(out, {text::kNote, static_cast<float>(scan.fields_without_number),
                      text::kNoNumberFields});
    }
    if (scan.more_after_wanted) {
      show_note(out, {text::kOnlyFirst, numeric::store(double(rows) * cols), text::kOnlyFirstEnd});
    }
    if (scan.fields_per_line > 1 && static_cast<float>(scan.fields_per_line) != cols) {
      show_note(out,
                {text::kEachLine, static_cast<float>(scan.fields_per_line), text::kButCIs, cols});
    }
  }
  if (rows > 0 && rows <= cols) {
    show_note(out, {text::kWith, rows, text::kAtMost, numeric::store(double(rows) - 1),
                    text::kNonZeroRoots});
  }
}

}  // namespace analysis
