// Notes on what the data file held: fields that hold no number, numbers beyond R x C, lines
// whose count of numbers is not C, and fewer specimens than variables.
#include "analysis/data_notes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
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
  // The lines of `later`, counted apart, as if they had come after these.
  void append(const LineCounts& later) {
    if (later.count_ != 0) agree(later.count_);
    disagree_ = disagree_ || later.disagree_;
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

// A whole regular file's bytes, read in parts on all threads; empty when it cannot be read again.
std::string_view read_again(std::string_view name, std::unique_ptr<char[]>& bytes) {
  const int fd = ::open(std::string(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat info {};
  std::size_t size = 0;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    constexpr std::size_t kPart = 1 << 20;
    size = static_cast<std::size_t>(info.st_size);
    bytes.reset(new char[std::max<std::size_t>(size, 1)]);
    const std::size_t parts = (size + kPart - 1) / kPart;
    std::vector<std::size_t> got(parts, 0);
    numeric::parallel_for(0, static_cast<std::int64_t>(parts), [&](std::int64_t part) {
      const std::size_t first = static_cast<std::size_t>(part) * kPart;
      const std::size_t length = std::min(kPart, size - first);
      std::size_t& done = got[static_cast<std::size_t>(part)];
      while (done < length) {
        const ssize_t n = ::pread(fd, bytes.get() + first + done, length - done,
                                  static_cast<off_t>(first + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
    });
    // The parts up to the first that came back short: the file as far as it could be read.
    std::size_t part = 0;
    while (part < parts && got[part] == std::min(kPart, size - part * kPart)) ++part;
    size = part < parts ? part * kPart + got[part] : size;
  }
  ::close(fd);
  return {bytes.get(), size};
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

// The scan of a run of whole lines, with what joining it to the runs before it takes: its line
// counts, the places (from 1) of its fields that hold no number, and whether it holds anything
// but separators.
struct RunScan {
  DataFileScan scan;
  LineCounts lines;
  std::uint64_t fields = 0;
  std::vector<std::uint64_t> without_number;
  bool content = false;
};

RunScan scan_run(std::string_view bytes, std::uint64_t wanted, bool places) {
  RunScan run;
  DataFileScan& scan = run.scan;
  LineCounts& lines = run.lines;
  std::uint64_t& fields = run.fields;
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
    if (!text.empty()) line_blank = false;
    if (!text.empty() && !holds_number(text)) {
      run.content = true;
      if (fields <= wanted) ++scan.fields_without_number;
      if (places) run.without_number.push_back(fields);
    } else if (!text.empty()) {
      run.content = true;
    }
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
  scan.fields_per_line = lines.common();
  return run;
}

// The first place at or after `from` just after an LF, where a run of whole lines ends and the
// scan stands as at the start of the file; the end when there is none.
std::size_t after_line_feed(std::string_view bytes, std::size_t from) {
  const std::size_t at = bytes.find('\n', from);
  return at == std::string_view::npos ? bytes.size() : at + 1;
}

}  // namespace

DataFileScan scan_data_file(std::string_view bytes, std::uint64_t wanted) {
  return scan_run(bytes, wanted, false).scan;
}

// Runs of whole lines scanned on all threads, then joined in order: the fields before each run
// place its fields; the run that holds field `wanted` is scanned again with its place known,
// for what comes after that field.
DataFileScan scan_data_file_in_runs(std::string_view bytes, std::uint64_t wanted) {
  const std::size_t wanted_runs = numeric::text_pieces(bytes.size(), std::size_t{1} << 16);
  if (wanted_runs <= 1) return scan_data_file(bytes, wanted);
  std::vector<std::size_t> cuts{0};
  for (std::size_t n = 1; n < wanted_runs; ++n) {
    const std::size_t cut =
        after_line_feed(bytes, std::max(cuts.back(), bytes.size() * n / wanted_runs));
    if (cut >= bytes.size()) break;
    cuts.push_back(cut);
  }
  cuts.push_back(bytes.size());
  std::vector<RunScan> runs(cuts.size() - 1);
  numeric::parallel_for(0, static_cast<std::int64_t>(runs.size()), [&](std::int64_t n) {
    const auto at = static_cast<std::size_t>(n);
    runs[at] = scan_run(bytes.substr(cuts[at], cuts[at + 1] - cuts[at]), 0, true);
  });
  DataFileScan scan;
  LineCounts lines;
  std::uint64_t before = 0;  // fields in the runs so far
  for (std::size_t n = 0; n < runs.size(); ++n) {
    const RunScan& run = runs[n];
    for (const std::uint64_t place : run.without_number) {
      if (before + place <= wanted) ++scan.fields_without_number;
    }
    lines.append(run.lines);
    if (before < wanted && wanted <= before + run.fields) {
      const std::string_view text = bytes.substr(cuts[n], cuts[n + 1] - cuts[n]);
      scan.more_after_wanted = scan_run(text, wanted - before, false).scan.more_after_wanted;
    } else if (before >= wanted && wanted > 0) {
      scan.more_after_wanted = scan.more_after_wanted || run.content;
    }
    before += run.fields;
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
    std::unique_ptr<char[]> bytes;
    const DataFileScan scan = scan_data_file_in_runs(read_again(name, bytes), wanted);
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
