// Reading a spreadsheet table into a data matrix: the delimiter, the header line, the label,
// group and measurement columns, every measurement checked.
#include "sizepca/table/import/table_import.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <future>

#include "numeric/parallel.hpp"
#include "sizepca/table/csv/cell_value.hpp"
#include "sizepca/table/csv/csv_chunks.hpp"
#include "sizepca/table/csv/csv_reader.hpp"
#include "sizepca/table/csv/plain_records.hpp"
#include "sizepca/table/csv/record_blocks.hpp"
#include "sizepca/table/files/beside.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/files/input_file.hpp"
#include "sizepca/table/import/data_file.hpp"
#include "sizepca/table/import/table_layout.hpp"

namespace sizepca {

namespace {

constexpr std::size_t kListedBadCells = 20;
// The programs replace values not above the float nearest 0.000001 by it.
constexpr float kTiny = 0.000001f;
// A block is read in pieces of at least this much (below it, on one thread), up to 16 a thread:
// a loop's first piece runs on its caller alone, and the last ones on few threads, so pieces
// small against the block keep all threads busy from the block's start to its end.
constexpr std::size_t kMinChunk = 1 << 17;
constexpr std::size_t kPiecesPerThread = 32;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct BadCell {
  std::size_t line;
  std::size_t column;
  std::string text;
  CellKind kind;
};

// The first bad cells in the order found, and how many there are.
struct BadCells {
  std::vector<BadCell> listed;
  std::size_t count = 0;

  void add(std::size_t line, std::size_t column, std::string_view text, CellKind kind) {
    ++count;
    if (listed.size() < kListedBadCells) listed.push_back({line, column, std::string(text), kind});
  }
};

// What is kept of a row besides its values: its line, and its missing values when rows with
// missing values are left out.
struct RowInfo {
  std::size_t line;
  std::size_t missing = 0;
  std::size_t first_missing = 0;  // a column
};

// The rows of one piece of the table, as read.
struct Rows {
  // The measurements of each row, without a column 1 that may be a measurement: it is put in
  // front at the end when it is one, so that the common table, whose column 1 is the label,
  // needs no pass over its values.
  std::vector<float> values;
  std::vector<Specimen> specimens;
  std::vector<RowInfo> info;
  // Column 1 while it may be the label: its cells as written and as read.
  std::vector<std::string> first_cells;
  std::vector<CellValue> first_values;
  std::vector<std::size_t> first_lines;
  BadCells bad;
  // For each measurement (in output order): whether any of its cells holds a number.
  std::vector<char> has_number;
  // A cell of column 1, while it may be the label, that is no number: column 1 is then the
  // label, or the table has a bad cell.
  bool first_not_number = false;
  // The rows' text for the data file, when they were formatted as they were read.
  std::string text;
  bool formatted = false;

  // Empty again, its memory kept for the next block's piece: memory touched for the first time
  // costs a page fault a page, which the threads pay in turn.
  void clear() {
    values.clear();
    specimens.clear();
    info.clear();
    first_cells.clear();
    first_values.clear();
    first_lines.clear();
    bad.listed.clear();
    bad.count = 0;
    has_number.clear();
    first_not_number = false;
    text.clear();
    formatted = false;
  }
};

// The table's values are touched for the first time as they join it: in large pages a few
// hundred page faults do, and give back at the end, what takes tens of thousands in small ones.
// Only a hint: the system may refuse it.
void ask_for_large_pages(std::vector<float>& values) {
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(values.data() + values.size());
  const auto end = reinterpret_cast<std::uintptr_t>(values.data() + values.capacity());
  const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = end & ~(kLargePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// The values not above kTiny, counted in parts on all threads.
std::size_t count_tiny(const std::vector<float>& values) {
  constexpr std::size_t kPart = std::size_t{1} << 20;
  const std::size_t parts = (values.size() + kPart - 1) / kPart;
  std::vector<std::size_t> counts(parts, 0);
  numeric::parallel_for(0, static_cast<std::int64_t>(parts), [&](std::int64_t part) {
    const auto first = values.begin() + part * static_cast<std::ptrdiff_t>(kPart);
    const auto last =
        values.begin() + static_cast<std::ptrdiff_t>(
                             std::min(values.size(), static_cast<std::size_t>(part + 1) * kPart));
    counts[static_cast<std::size_t>(part)] =
        static_cast<std::size_t>(std::count_if(first, last, [](float v) { return !(v > kTiny); }));
  });
  std::size_t total = 0;
  for (const std::size_t count : counts) total += count;
  return total;
}

// Appends the data file's text of `rows` rows of `width` values from row `first` on.
void format_rows(const std::vector<float>& values, std::size_t width, std::size_t first,
                 std::size_t rows, std::string& text) {
  text.reserve(text.size() + rows * width * 10);
  for (std::size_t row = first; row < first + rows; ++row) {
    append_data_row(text, values.data() + row * width, width);
  }
}

// Reads the rows of a table whose layout is known into `Rows`, cell by cell.
class RowReader final : public CsvCellHandler {
 public:
  RowReader(const Layout& layout, const ImportOptions& options, bool decimal_comma, char delimiter,
            const std::string& name, bool has_header, Rows& rows)
      : layout_(layout),
        options_(options),
        decimal_comma_(decimal_comma),
        delimiter_(delimiter),
        point_(decimal_comma ? (delimiter == ',' ? '\n' : ',') : '.'),
        name_(name),
        has_header_(has_header),
        rows_(rows),
        slot_(layout.count, 0),
        row_(layout.measures.size()),
        group_parts_(layout.groups.size()) {
    for (std::size_t i = 0; i < layout.measures.size(); ++i) slot_[layout.measures[i]] = i;
    for (std::size_t i = 0; i < layout.groups.size(); ++i) slot_[layout.groups[i]] = i;
  }

  // Room for about `records` more rows.
  void reserve(std::size_t records) {
    rows_.has_number.resize(row_.size(), 0);
    rows_.values.reserve(rows_.values.size() + records * row_.size());
    rows_.specimens.reserve(rows_.specimens.size() + records);
    rows_.info.reserve(rows_.info.size() + records);
  }

  void cell(std::string_view text, std::size_t line) override {
    const std::size_t column = column_++;
    if (column == 0) info_ = RowInfo{line};
    if (column >= layout_.count) return;  // refused at the record's end
    switch (layout_.roles[column]) {
      case Role::measure: {
        const CellValue cell = read_cell(text, decimal_comma_);
        if (cell.kind != CellKind::number) check(text, line, column, cell.kind);
        row_[slot_[column]] = cell.value;
        if (cell.kind == CellKind::number) rows_.has_number[slot_[column]] = 1;
        break;
      }
      case Role::label:
        specimen_.label = text;
        break;
      case Role::group:
        group_parts_[slot_[column]] = text;
        break;
      case Role::unused:
        break;
    }
    if (column == 0 && layout_.candidate) {
      const CellValue first = read_cell(text, decimal_comma_);
      if (first.kind != CellKind::number) rows_.first_not_number = true;
      rows_.first_cells.emplace_back(text);
      rows_.first_values.push_back(first);
      rows_.first_lines.push_back(line);
    }
  }

  // A text without quotes, read without the CSV parser; its last line, without a line end, goes
  // to the parser, which ends the text.
  void read_plain(std::string_view text, std::size_t first_line) {
    std::size_t line = first_line;
    const std::string_view rest = read_plain_records(text, delimiter_, line, *this);
    read_csv_cells(rest, name_, delimiter_, *this, line);
  }

  // A cell of a plain line, from `at` to the next delimiter or `line_end`: a measurement that
  // is a short number is read in place, with the search for its end; any other cell is found
  // and read as the parser gives it. Returns the cell's end.
  const char* take_cell(const char* at, const char* line_end, std::size_t line) {
    const std::size_t column = column_;
    if (column < layout_.count && layout_.roles[column] == Role::measure) {
      float value = 0;
      const char* end = read_plain_number(at, line_end, point_, value);
      if (end != nullptr && (end == line_end || *end == delimiter_)) {
        if (column_++ == 0) info_ = RowInfo{line};
        row_[slot_[column]] = value;
        rows_.has_number[slot_[column]] = 1;
        return end;
      }
    }
    const char* end = plain_cell_end(at, line_end, delimiter_);
    cell(plain_cell(at, end, delimiter_), line);
    return end;
  }

  void record_end() override {
    if (column_ != layout_.count) {
      fail(
          concat({name_, ":", std::to_string(info_.line), ": ", std::to_string(column_),
                  column_ == 1 ? " cell" : " cells", " where the ",
                  has_header_ ? "header has " : "first line has ", std::to_string(layout_.count)}));
    }
    column_ = 0;
    rows_.values.insert(rows_.values.end(), row_.begin(), row_.end());
    for (const std::string& part : group_parts_) {
      if (!specimen_.group.empty()) specimen_.group += ' ';
      specimen_.group += part;
    }
    specimen_.factors = group_parts_;
    rows_.specimens.push_back(std::move(specimen_));
    specimen_ = Specimen{};
    rows_.info.push_back(info_);
  }

 private:
  // A missing value marks the row when such rows are left out; anything else but a number is a
  // bad cell.
  void check(std::string_view text, std::size_t line, std::size_t column, CellKind kind) {
    if (kind == CellKind::missing && options_.drop_incomplete) {
      if (info_.missing++ == 0) info_.first_missing = column;
      return;
    }
    rows_.bad.add(line, column, text, kind);
  }

  const Layout& layout_;
  const ImportOptions& options_;
  bool decimal_comma_;
  char delimiter_;
  char point_;  // the decimal point: a line end, which no plain cell holds, where there is none
  const std::string& name_;
  bool has_header_;
  Rows& rows_;
  std::vector<std::size_t> slot_;  // a column's place among the measurements or the groups
  // The record being read.
  std::size_t column_ = 0;
  RowInfo info_{0};
  std::vector<float> row_;
  Specimen specimen_;
  std::vector<std::string> group_parts_;
};

// The whole reading: the first record decides the header and the layout; the rest is read in
// pieces on several threads and joined in order.
class TableReader {
 public:
  TableReader(const std::filesystem::path& file, const ImportOptions& options, char delimiter,
              DataRowsSink* sink)
      : name_(file.string()),
        options_(options),
        delimiter_(delimiter),
        decimal_comma_(options.decimal_comma || delimiter == ';'),
        sink_(sink) {}

  // Reads the table block after block, from `text`, the first block, on, whose first line is
  // line `line`. The reading of line 1 takes a byte-order mark off.
  ImportedTable read(RecordBlocks& blocks, std::string_view text, std::size_t line,
                     std::size_t file_size) {
    // The first record decides the layout; empty lines before it are skipped, as libcsv skips
    // them, but counted.
    bool started = false;
    while (!started && !text.empty()) {
      const CsvChunk first = first_record(text, line);
      read_csv_text(
          first.text, name_, delimiter_,
          [&](const CsvRecord& record) {
            // Only the first record can be the header, whatever else the piece held.
            if (started || !start(record)) read_rows(record, rows_);
            started = true;
          },
          line);
      line += first.lines;
      text.remove_prefix(first.text.size());
      if (text.empty() && !started) text = blocks.next();
    }
    if (!started) fail(concat({name_, ": no rows of data"}));
    // The rows go to the data file as they are read, unless some may be left out, or the file
    // holds column 1 alone.
    ahead_ = sink_ != nullptr && !options_.drop_incomplete && !layout_.measures.empty();
    settled_ = !layout_.candidate || !layout_.candidate_measures || rows_.first_not_number;
    // The rest of the first block, then block after block.
    for (; !text.empty() || !(text = blocks.next()).empty(); text = {}) {
      const double share =
          file_size > 0 ? static_cast<double>(blocks.bytes_read()) / static_cast<double>(file_size)
                        : 1;
      const bool all_read = file_size > 0 && blocks.bytes_read() >= file_size;
      line = read_rest(blocks, text, line, share, all_read);
    }
    if (joining_.valid()) joining_.get();
    if (writing_.valid()) writing_.get();
    if (rows_.info.empty()) fail(concat({name_, ": no rows of data"}));
    settle_candidate();
    report_bad_cells();
    return build();
  }

 private:
  // Takes the first record: decides the header line and the columns. True when it is the
  // header, which holds no data.
  bool start(const CsvRecord& record) {
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < record.size(); ++i) cells.emplace_back(record.cell(i));
    const bool header = options_.header ? *options_.header : looks_like_header(record, cells);
    if (header) {
      header_ = std::move(cells);
      layout_ = resolve_layout(options_, header_, record.size());
    } else {
      layout_ = resolve_layout(options_, {}, record.size());
    }
    if (layout_.measures.empty() && !layout_.candidate_measures) {
      fail(concat({name_, ": no measurement columns"}));
    }
    return header;
  }

  // A first line whose measurement cells are not all numbers.
  bool looks_like_header(const CsvRecord& record, const std::vector<std::string>& cells) const {
    const Layout layout = resolve_layout(options_, cells, record.size());
    std::vector<std::size_t> measures = layout.measures;
    // A first column that would be the only measurement is one (see settle_candidate).
    if (measures.empty() && layout.candidate_measures) measures.push_back(0);
    for (std::size_t column : measures) {
      if (read_cell(record.cell(column), decimal_comma_).kind != CellKind::number) return true;
    }
    return false;
  }

  // The first record as data, when it is no header.
  void read_rows(const CsvRecord& record, Rows& rows) {
    RowReader reader(layout_, options_, decimal_comma_, delimiter_, name_, !header_.empty(), rows);
    reader.reserve(1);
    for (std::size_t i = 0; i < record.size(); ++i) reader.cell(record.cell(i), record.line_of(i));
    reader.record_end();
  }

  // Reads a piece's rows; with `format`, also their data file text once column 1 is known not to
  // be a measurement, before or in the piece.
  void read_piece(const CsvChunk& chunk, Rows& rows, bool format = false, bool settled = false) {
    rows.clear();
    RowReader reader(layout_, options_, decimal_comma_, delimiter_, name_, !header_.empty(), rows);
    reader.reserve(chunk.lines + 1);
    // Most tables quote nothing: their pieces need no parser. The file's first line may start
    // with a byte-order mark, which the parser takes off.
    if (chunk.first_line > 1 && chunk.text.find('"') == std::string_view::npos) {
      reader.read_plain(chunk.text, chunk.first_line);
    } else {
      read_csv_cells(chunk.text, name_, delimiter_, reader, chunk.first_line);
    }
    if (format && (settled || rows.first_not_number)) {
      format_rows(rows.values, layout_.measures.size(), 0, rows.info.size(), rows.text);
      rows.formatted = true;
    }
  }

  // Reads the pieces of a block at once and has them joined to the table in order; returns the
  // line after the block. A failure in any piece (a row of the wrong length, bad quoting) is
  // taken from one reading of the block from its start, so that the message is the one for the
  // first failure in the file.
  std::size_t read_rest(RecordBlocks& blocks, std::string_view rest, std::size_t first_line,
                        double share, bool all_read) {
    const std::size_t pieces = std::max<std::size_t>(
        1, std::min(rest.size() / kMinChunk,
                    kPiecesPerThread * static_cast<std::size_t>(numeric::thread_count())));
    const std::vector<CsvChunk> chunks = split_csv(rest, first_line, pieces);
    // The pieces of the block before last, joined, lend their memory.
    std::vector<Rows> parts = std::move(spare_parts_);
    parts.resize(chunks.size());
    for (std::size_t i = 0; i < parts.size() && i < spare_texts_.size(); ++i) {
      parts[i].text = std::move(spare_texts_[i]);
    }
    spare_texts_.clear();
    std::vector<std::exception_ptr> failures(chunks.size());
    const bool format = ahead_ && !ahead_stopped_.load();
    const bool settled = settled_;
    // The next block's parts are read on the same threads, after the pieces: they fill the
    // loop's end, where the last pieces run on few threads.
    const std::size_t parts_ahead = blocks.parts_ahead();
    const std::size_t tasks = chunks.size() + parts_ahead;
    numeric::parallel_for(0, static_cast<std::int64_t>(tasks), [&](std::int64_t task) {
      const auto i = static_cast<std::size_t>(task);
      if (i >= chunks.size()) {
        blocks.read_ahead(i - chunks.size());
        return;
      }
      try {
        read_piece(chunks[i], parts[i], format, settled);
      } catch (...) {
        failures[i] = std::current_exception();
      }
    });
    for (const auto& failure : failures) {
      if (!failure) continue;
      Rows again;
      read_piece({rest, first_line}, again);
      std::rethrow_exception(failure);
    }
    std::size_t lines = 0;
    for (const CsvChunk& chunk : chunks) lines += chunk.lines;
    for (const Rows& part : parts) settled_ = settled_ || part.first_not_number;
    // The block's rows join the table on a thread of their own while the next block is read:
    // the copy, and the first touch of the table's memory, are no longer in the way of the
    // parsing. The file's last block (all of a small table) joins here: no block is read
    // beside it, and a thread would only be waited for.
    if (joining_.valid()) joining_.get();
    spare_parts_ = std::move(joining_parts_);
    if (writing_.valid()) writing_.get();
    take_texts(parts);
    // The block's text goes to the data file on a thread of its own, beside the joining.
    if (!writing_texts_.empty()) {
      writing_ = run_beside([this] { write_ahead(writing_texts_); });
    }
    joining_parts_ = std::move(parts);
    joining_share_ = share;
    if (all_read) {
      join(joining_parts_, joining_share_);
      if (writing_.valid()) writing_.get();
    } else {
      joining_ = run_beside([this] { join(joining_parts_, joining_share_); });
    }
    return first_line + lines;
  }

  // Takes the data file's text of a block's parts into writing_texts_, in order: the first part
  // with rows but without it (rows not known to be final when read) ends the writing ahead.
  // The rows read before the blocks' pieces (the first record, when it is data) go first.
  void take_texts(std::vector<Rows>& parts) {
    // The texts written last, emptied, lend their memory to the next block's pieces.
    spare_texts_ = std::move(writing_texts_);
    writing_texts_.clear();
    if (!ahead_ || ahead_stopped_.load()) return;
    if (!lead_taken_ && !parts.empty()) {
      lead_taken_ = true;
      if (!rows_.info.empty()) {
        if (!parts.front().formatted) {
          ahead_stopped_ = true;
          return;
        }
        std::string lead;
        format_rows(rows_.values, layout_.measures.size(), 0, rows_.info.size(), lead);
        writing_texts_.push_back(std::move(lead));
        ahead_rows_ += rows_.info.size();
      }
    }
    for (Rows& part : parts) {
      if (!part.formatted && !part.info.empty()) {
        ahead_stopped_ = true;
        writing_texts_.clear();
        return;
      }
      if (!part.text.empty()) writing_texts_.push_back(std::move(part.text));
      ahead_rows_ += part.info.size();
    }
  }

  // Appends the pieces of a block in order; `share` is the part of the file read up to the
  // block's end, to make room for the whole table once rather than block after block.
  void join(std::vector<Rows>& parts, double share) {
    std::size_t rows = rows_.info.size();
    for (const Rows& part : parts) rows += part.info.size();
    // Room for a column 1 that may yet be put in front of each row.
    const std::size_t width = layout_.measures.size() + (layout_.candidate_measures ? 1 : 0);
    if (rows * width > rows_.values.capacity()) {
      const double whole = share > 0 && share < 1 ? 1.02 / share : 1;
      const auto rows_wanted = static_cast<std::size_t>(static_cast<double>(rows) * whole) + 1;
      rows_.values.reserve(rows_wanted * width);
      ask_for_large_pages(rows_.values);
      rows_.specimens.reserve(static_cast<std::size_t>(static_cast<double>(rows) * whole) + 1);
      rows_.info.reserve(static_cast<std::size_t>(static_cast<double>(rows) * whole) + 1);
    }
    for (Rows& part : parts) append(part);
  }

  // Writes the texts in order; a write refused ends the writing ahead.
  void write_ahead(std::vector<std::string>& texts) {
    for (std::string& text : texts) {
      if (!sink_->write(text)) {
        ahead_stopped_ = true;
        break;
      }
      text.clear();
    }
  }

  void append(Rows& part) {
    auto move_all = [](auto& to, auto& from) {
      to.insert(to.end(), std::make_move_iterator(from.begin()),
                std::make_move_iterator(from.end()));
      from.clear();
    };
    move_all(rows_.values, part.values);
    move_all(rows_.specimens, part.specimens);
    move_all(rows_.info, part.info);
    move_all(rows_.first_cells, part.first_cells);
    move_all(rows_.first_values, part.first_values);
    move_all(rows_.first_lines, part.first_lines);
    rows_.has_number.resize(part.has_number.size(), 0);
    for (std::size_t j = 0; j < part.has_number.size(); ++j)
      rows_.has_number[j] |= part.has_number[j];
    rows_.bad.count += part.bad.count;
    for (BadCell& cell : part.bad.listed) {
      if (rows_.bad.listed.size() < kListedBadCells) rows_.bad.listed.push_back(std::move(cell));
    }
  }

  // Column 1 is the label when none of its cells is a number, unless it would be the only
  // measurement; otherwise a measurement (when the measurements are not chosen) or nothing.
  void settle_candidate() {
    if (!layout_.candidate) return;
    const bool any_number =
        std::any_of(rows_.first_values.begin(), rows_.first_values.end(),
                    [](const CellValue& v) { return v.kind == CellKind::number; });
    const bool only_measure = layout_.measures.empty() && layout_.candidate_measures;
    if (!any_number && !only_measure) {
      for (std::size_t i = 0; i < rows_.specimens.size(); ++i) {
        rows_.specimens[i].label = std::move(rows_.first_cells[i]);
      }
      return;
    }
    if (!layout_.candidate_measures) return;
    first_is_measure_ = true;
    for (std::size_t i = 0; i < rows_.info.size(); ++i) {
      const CellKind kind = rows_.first_values[i].kind;
      if (kind == CellKind::number) continue;
      if (kind == CellKind::missing && options_.drop_incomplete) {
        ++rows_.info[i].missing;
        rows_.info[i].first_missing = 0;
        continue;
      }
      first_bad_.add(rows_.first_lines[i], 0, rows_.first_cells[i], kind);
    }
  }

  std::string column_name(std::size_t column) const {
    if (!header_.empty() && !header_[column].empty()) return header_[column];
    return std::to_string(column + 1);
  }

  static std::string_view what(CellKind kind) {
    switch (kind) {
      case CellKind::missing:
        return "missing value";
      case CellKind::out_of_range:
        return "beyond the float range";
      default:
        return "not a number";
    }
  }

  // The hints first, where the columns that hold no number make most cells bad; then every bad
  // cell (the first 20 in the order of the file), then how many; nothing is written.
  void report_bad_cells() {
    const std::size_t total = rows_.bad.count + first_bad_.count;
    if (total == 0) return;
    std::vector<BadCell> listed = rows_.bad.listed;
    listed.insert(listed.end(), first_bad_.listed.begin(), first_bad_.listed.end());
    std::sort(listed.begin(), listed.end(), [](const BadCell& a, const BadCell& b) {
      return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    if (listed.size() > kListedBadCells) listed.resize(kListedBadCells);
    std::string message = hints();
    for (const BadCell& cell : listed) {
      message +=
          concat({name_, ":", std::to_string(cell.line), ": column ", column_name(cell.column),
                  ": ", what(cell.kind), " \"", cell.text, "\"\n"});
    }
    message +=
        concat({name_, ": ", std::to_string(total), total == 1 ? " bad cell" : " bad cells"});
    if (total > listed.size()) {
      message += concat({" (the first ", std::to_string(listed.size()), " are listed)"});
    }
    const bool missing = std::any_of(listed.begin(), listed.end(),
                                     [](const BadCell& c) { return c.kind == CellKind::missing; });
    if (missing) message += "; --drop-incomplete leaves out the specimens with missing values";
    message += "; nothing was written";
    fail(std::move(message));
  }

  // A measurement column without a single number is most likely a label or a group.
  std::string hints() const {
    std::string text;
    for (std::size_t j = 0; j < layout_.measures.size(); ++j) {
      if (j < rows_.has_number.size() && rows_.has_number[j] != 0) continue;
      text += concat({name_, ": column ", column_name(layout_.measures[j]),
                      " holds no number: name it with --group or --label, or choose the "
                      "measurements with --columns\n"});
    }
    return text;
  }

  ImportedTable build() {
    ImportedTable table;
    // The rows as read hold `stored` values; column 1 goes in front of each when it is a
    // measurement after all.
    const std::size_t stored = layout_.measures.size();
    table.columns = stored + (first_is_measure_ ? 1 : 0);
    if (first_is_measure_) {
      table.variables.push_back(variable_name(0, 0));
      table.measure_columns.push_back(1);
    }
    for (std::size_t column : layout_.measures) {
      table.variables.push_back(variable_name(column, table.variables.size()));
      table.measure_columns.push_back(column + 1);
    }
    for (std::size_t column : layout_.groups) {
      table.group_columns.push_back(!header_.empty() && !header_[column].empty()
                                        ? header_[column]
                                        : concat({"column ", std::to_string(column + 1)}));
    }
    // The rows left out are dropped, the rows after them moved forward in place.
    std::vector<float>& values = rows_.values;
    std::size_t kept = 0;
    for (std::size_t row = 0; row < rows_.info.size(); ++row) {
      if (rows_.info[row].missing > 0) {
        table.left_out.push_back(left_out_line(rows_.info[row]));
        continue;
      }
      if (kept != row) {
        const float* from = values.data() + row * stored;
        std::copy(from, from + stored, values.data() + kept * stored);
        if (first_is_measure_) rows_.first_values[kept] = rows_.first_values[row];
      }
      ++kept;
      table.specimens.push_back(std::move(rows_.specimens[row]));
    }
    values.resize(kept * table.columns);
    // Column 1 in front: each row moves back to its place, from the last one on.
    if (first_is_measure_) {
      for (std::size_t row = kept; row-- > 0;) {
        const auto from = values.begin() + static_cast<std::ptrdiff_t>(row * stored);
        const auto to = values.begin() + static_cast<std::ptrdiff_t>(row * table.columns);
        std::copy_backward(from, from + static_cast<std::ptrdiff_t>(stored), to + 1 + stored);
        *to = rows_.first_values[row].value;
      }
    }
    table.values = std::move(values);
    table.rows = table.specimens.size();
    if (table.columns > kMaxTableSize) {
      fail(concat({name_, ": ", std::to_string(table.columns),
                   " measurement columns: the programs take at most ",
                   std::to_string(kMaxTableSize)}));
    }
    if (table.rows == 0)
      fail(concat({name_, ": no specimens left: every row has a missing value"}));
    if (table.rows > kMaxTableSize) {
      fail(
          concat({name_, ": ", std::to_string(table.rows),
                  " specimens (rows): the programs take at most ", std::to_string(kMaxTableSize)}));
    }
    table.tiny_values = count_tiny(table.values);
    table.data_written = ahead_ && !ahead_stopped_.load() && !first_is_measure_ &&
                         table.left_out.empty() && ahead_rows_ == table.rows;
    return table;
  }

  // The header's name, or "V" and the variable's number where there is none.
  std::string variable_name(std::size_t column, std::size_t index) const {
    if (!header_.empty() && !header_[column].empty()) return header_[column];
    return concat({"V", std::to_string(index + 1)});
  }

  std::string left_out_line(const RowInfo& row) const {
    std::string line =
        concat({name_, ":", std::to_string(row.line),
                ": specimen left out: missing value in column ", column_name(row.first_missing)});
    if (row.missing > 1) line += concat({" and ", std::to_string(row.missing - 1), " more"});
    return line;
  }

  std::string name_;
  const ImportOptions& options_;
  char delimiter_;
  bool decimal_comma_;
  std::vector<std::string> header_;
  Layout layout_;
  Rows rows_;
  bool first_is_measure_ = false;
  BadCells first_bad_;
  // The rows written ahead to the data file: whether they are, whether column 1 is known not to
  // be a measurement, whether the rows before the blocks' pieces went, how many rows went (all
  // on the reading thread), and whether the writing stopped (any thread).
  DataRowsSink* sink_;
  bool ahead_ = false;
  bool settled_ = false;
  bool lead_taken_ = false;
  std::size_t ahead_rows_ = 0;
  std::atomic<bool> ahead_stopped_{false};
  // Memory kept from block to block: the pieces of the block before last, and the texts written.
  std::vector<Rows> spare_parts_;
  std::vector<std::string> spare_texts_;
  // The last block's rows on their way into rows_, and the joining under way (the futures
  // last, so that the work under way ends first).
  std::vector<Rows> joining_parts_;
  double joining_share_ = 1;
  std::future<void> joining_;
  // The last block's text on its way to the data file.
  std::vector<std::string> writing_texts_;
  std::future<void> writing_;
};

}  // namespace

char detect_delimiter(std::string_view first_line) {
  bool quoted = false;
  bool semicolon = false;
  for (char c : first_line) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\t') return '\t';
    if (c == ';') semicolon = true;
  }
  return semicolon ? ';' : ',';
}

ImportedTable import_table(const std::filesystem::path& file, const ImportOptions& options,
                           std::size_t block_size, DataRowsSink* sink) {
  InputFile input(file);
  RecordBlocks blocks(input, block_size);
  std::string_view text = blocks.next();
  // Blocks of empty lines before the first record are passed over (and counted), so that the
  // delimiter is found on the first line that holds something, however far it lies.
  std::size_t line = 1;
  const auto has_content = [&](std::string_view block) {
    if (line == 1 && block.starts_with(kByteOrderMark)) block.remove_prefix(kByteOrderMark.size());
    return block.find_first_not_of("\r\n") != std::string_view::npos;
  };
  while (!text.empty() && !has_content(text)) {
    line += count_line_ends(text);
    text = blocks.next();
  }
  std::string_view first_line = text;
  if (line == 1 && first_line.starts_with(kByteOrderMark)) {
    first_line.remove_prefix(kByteOrderMark.size());
  }
  first_line.remove_prefix(std::min(first_line.find_first_not_of("\r\n"), first_line.size()));
  first_line = first_line.substr(0, std::min(first_line.find_first_of("\r\n"), first_line.size()));
  const char delimiter = options.delimiter ? *options.delimiter : detect_delimiter(first_line);
  try {
    ImportedTable table =
        TableReader(file, options, delimiter, sink).read(blocks, text, line, input.size_at_start());
    input.check_unchanged();
    return table;
  } catch (const DataError&) {
    // A file cut short or rewritten meanwhile is named as such, not by what it did to the rows.
    input.check_unchanged();
    throw;
  }
}

}  // namespace sizepca
