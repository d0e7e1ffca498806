// Any bytes as a table: the import refuses them with a DataError, or gives the data file and
// the sidecars that a plain reading of the table by the import's rules gives, value for value
// and name for name. And the table cut into pieces, read apart, gives the cells and lines of
// one reading. The first byte chooses the options and the block size; the rest is the table.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sizepca/table/csv/cell_value.hpp"
#include "sizepca/table/csv/csv_chunks.hpp"
#include "sizepca/table/csv/csv_reader.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/import/data_file.hpp"
#include "sizepca/table/import/sidecars.hpp"
#include "sizepca/table/import/table_import.hpp"
#include "textio/fatal.hpp"
#include "textio/number_reader.hpp"

namespace {

namespace fs = std::filesystem;
using sizepca::CellKind;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void check(bool holds) {
  if (!holds) std::abort();
}

struct Cell {
  std::string text;
  std::size_t line;  // the line on which the cell ends
  bool operator==(const Cell&) const = default;
};
using Record = std::vector<Cell>;

// The reference reading of CSV: cells between delimiters, records between line ends (LF, CR LF
// or a CR alone, each one line), empty lines and lines of blanks skipped. Blanks (spaces, and
// tabs unless the tab is the delimiter) around a cell are dropped. A quoted cell keeps
// everything up to its closing quote, a doubled quote standing for one; after it only blanks
// may come before the delimiter or the line end. Any other quote is an error: nullopt.
std::optional<std::vector<Record>> reference_records(std::string_view text, char delimiter) {
  const auto blank = [&](char c) { return c == ' ' || (c == '\t' && delimiter != '\t'); };
  const auto line_end = [](char c) { return c == '\n' || c == '\r'; };
  std::vector<Record> records;
  Record record;
  std::size_t line = 1;
  std::size_t i = 0;
  const std::size_t n = text.size();
  // Passes the line end at i.
  const auto pass_line_end = [&] {
    i += text[i] == '\r' && i + 1 < n && text[i + 1] == '\n' ? 2 : 1;
    ++line;
  };
  bool in_record = false;  // a cell of this record has begun (or a delimiter was seen)
  while (i < n || in_record) {
    // The start of a cell.
    while (i < n && blank(text[i])) ++i;
    if (!in_record) {
      if (i == n) break;
      if (line_end(text[i])) {
        pass_line_end();
        continue;
      }
    }
    in_record = true;
    std::string cell;
    if (i < n && text[i] == '"') {
      ++i;
      for (;;) {
        if (i == n) return std::nullopt;  // not closed by the end
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            cell += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (line_end(text[i])) {
          const std::size_t from = i;
          pass_line_end();
          cell.append(text.substr(from, i - from));
          continue;
        }
        cell += text[i++];
      }
      while (i < n && blank(text[i])) ++i;
      if (i < n && text[i] != delimiter && !line_end(text[i])) return std::nullopt;
    } else {
      while (i < n && text[i] != delimiter && !line_end(text[i])) {
        if (text[i] == '"') return std::nullopt;
        cell += text[i++];
      }
      while (!cell.empty() && blank(cell.back())) cell.pop_back();
    }
    record.push_back({cell, line});
    if (i < n && text[i] == delimiter) {
      ++i;
      continue;
    }
    // A line end or the end of the text ends the record.
    records.push_back(std::move(record));
    record.clear();
    in_record = false;
    if (i < n) pass_line_end();
  }
  return records;
}

struct Options {
  sizepca::ImportOptions import;
  bool label_first = false;  // --label 1
  std::size_t block_size = sizepca::kImportBlockSize;
};

Options options_from(std::uint8_t byte) {
  Options options;
  if ((byte & 3) == 1) options.import.header = true;
  if ((byte & 3) == 2) options.import.header = false;
  options.label_first = ((byte >> 2) & 1) != 0;
  if (options.label_first) options.import.label.emplace(1, '1');
  constexpr char kDelimiters[] = {0, ',', ';', '\t'};
  if (const char d = kDelimiters[(byte >> 3) & 3]) options.import.delimiter = d;
  options.import.drop_incomplete = ((byte >> 5) & 1) != 0;
  options.import.decimal_comma = ((byte >> 6) & 1) != 0;
  return options;
}

// The high bit: the table read in blocks of a few bytes, so that block ends fall everywhere.
std::size_t block_size_from(std::uint8_t byte, std::size_t size) {
  return (byte & 0x80) != 0 ? 1 + size % 17 : sizepca::kImportBlockSize;
}

struct Expected {
  std::size_t rows = 0;
  std::size_t columns = 0;
  std::vector<float> values;
  std::vector<std::string> labels;
  std::vector<std::string> variables;
};

// The delimiter of the first line that is not empty: a tab outside quotes, else a semicolon
// outside quotes, else a comma.
char detected_delimiter(std::string_view text) {
  const std::size_t start = text.find_first_not_of("\r\n");
  if (start == std::string_view::npos) return ',';
  text.remove_prefix(start);
  text = text.substr(0, text.find_first_of("\r\n"));
  bool quoted = false;
  bool semicolon = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\t') return '\t';
    if (c == ';') semicolon = true;
  }
  return semicolon ? ';' : ',';
}

// A table whose outcome the reference leaves open.
struct Undecided {};

// What the import must give by its rules, or nullopt where it must refuse the table. Without
// --label, column 1 is the label when none of its cells is a number (and other columns are
// measurements), else a measurement; a header is a first record whose measurement cells are
// not all numbers.
std::optional<Expected> reference_import(std::string_view text, const Options& options) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  const char delimiter = options.import.delimiter.value_or(detected_delimiter(text));
  const bool decimal_comma = options.import.decimal_comma || delimiter == ';';
  const auto kind = [&](const Cell& cell) {
    return sizepca::read_cell(cell.text, decimal_comma).kind;
  };
  const auto records = reference_records(text, delimiter);
  if (!records || records->empty()) return std::nullopt;
  const std::size_t count = records->front().size();
  if (options.label_first && count == 1) return std::nullopt;  // no measurement column
  const Record& first = records->front();
  // "--label 1" names a header column called "1" where there is one.
  if (options.label_first) {
    for (const Cell& cell : first) {
      if (cell.text == "1") throw Undecided{};
    }
  }
  bool header = false;
  if (options.import.header) {
    header = *options.import.header;
  } else {
    for (std::size_t j = count == 1 ? 0 : 1; j < count; ++j) {
      header = header || kind(first[j]) != CellKind::number;
    }
  }
  const std::vector<Record> rows(records->begin() + (header ? 1 : 0), records->end());
  if (rows.empty()) return std::nullopt;
  for (const Record& row : rows) {
    if (row.size() != count) return std::nullopt;
  }
  bool first_is_label = options.label_first;
  if (!options.label_first && count > 1) {
    first_is_label = true;
    for (const Record& row : rows)
      first_is_label = first_is_label && kind(row[0]) != CellKind::number;
  }
  Expected expected;
  std::vector<std::size_t> measures;
  for (std::size_t j = first_is_label ? 1 : 0; j < count; ++j) measures.push_back(j);
  expected.columns = measures.size();
  for (const Record& row : rows) {
    bool missing = false;
    for (std::size_t j : measures) {
      const CellKind k = kind(row[j]);
      if (k == CellKind::missing && options.import.drop_incomplete) {
        missing = true;
      } else if (k != CellKind::number) {
        return std::nullopt;
      }
    }
    if (missing) continue;
    for (std::size_t j : measures) {
      expected.values.push_back(sizepca::read_cell(row[j].text, decimal_comma).value);
    }
    expected.labels.push_back(first_is_label ? row[0].text : "");
    ++expected.rows;
  }
  if (expected.rows == 0) return std::nullopt;
  for (std::size_t i = 0; i < measures.size(); ++i) {
    const std::string& name = first[measures[i]].text;
    std::string variable = header && !name.empty() ? name : std::string("V");
    if (!header || name.empty()) variable.append(std::to_string(i + 1));
    expected.variables.push_back(std::move(variable));
  }
  return expected;
}

// The data file's text as the import writes it.
std::string data_text(const sizepca::ImportedTable& table) {
  std::string text;
  sizepca::write_rows(
      table.rows, table.columns,
      [&](std::size_t i, std::string& out) {
        sizepca::append_data_row(out, table.values.data() + i * table.columns, table.columns);
      },
      [&](std::string_view bytes) { text.append(bytes); });
  return text;
}

// A sidecar read back by the reference reading: its header, then one record a line numbered
// from 1, cells as expected.
void check_sidecar(const std::string& text, const std::vector<std::vector<std::string>>& lines) {
  const auto records = reference_records(text, ',');
  check(records && records->size() == lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Record& record = (*records)[i];
    check(record.size() == lines[i].size());
    for (std::size_t j = 0; j < record.size(); ++j) check(record[j].text == lines[i][j]);
  }
}

void check_outputs(const sizepca::ImportedTable& table, const Expected& expected) {
  check(table.rows == expected.rows && table.columns == expected.columns);
  const std::string data = data_text(table);
  std::size_t line_ends = 0;
  for (std::size_t at = data.find("\r\n"); at != std::string::npos;
       at = data.find("\r\n", at + 2)) {
    ++line_ends;
  }
  check(line_ends == expected.rows);
  auto reader = textio::NumberReader::from_text(data);
  for (float value : expected.values) {
    const float read = reader.next();
    check(std::memcmp(&read, &value, sizeof read) == 0);
  }
  try {
    reader.next();
    std::abort();  // a value more than the table holds
  } catch (const numeric::FatalError&) {
  }
  std::vector<std::vector<std::string>> specimens = {{"row", "label", "group"}};
  for (std::size_t i = 0; i < expected.rows; ++i) {
    specimens.push_back({std::to_string(i + 1), expected.labels[i], ""});
  }
  check_sidecar(sizepca::specimens_csv(table.specimens, table.group_columns), specimens);
  std::vector<std::vector<std::string>> variables = {{"column", "name"}};
  for (std::size_t i = 0; i < expected.columns; ++i) {
    variables.push_back({std::to_string(i + 1), expected.variables[i]});
  }
  check_sidecar(sizepca::variables_csv(table.variables), variables);
}

struct Cells final : sizepca::CsvCellHandler {
  std::vector<Record> records;
  Record current;
  void cell(std::string_view text, std::size_t line) override {
    current.push_back({std::string(text), line});
  }
  void record_end() override {
    records.push_back(std::move(current));
    current.clear();
  }
};

// The table's own reader against the reference reading, and its pieces against one reading.
void check_cells(std::string_view text, char delimiter) {
  if (text.starts_with(kByteOrderMark)) return;  // the reader takes a byte-order mark off
  Cells whole;
  bool whole_read = true;
  try {
    sizepca::read_csv_cells(text, "t.csv", delimiter, whole);
  } catch (const sizepca::DataError&) {
    whole_read = false;
  }
  const auto reference = reference_records(text, delimiter);
  check(whole_read == reference.has_value());
  if (whole_read) check(whole.records == *reference);
  for (const std::size_t pieces : {std::size_t{2}, std::size_t{5}, text.size() / 4 + 1}) {
    Cells joined;
    bool all_read = true;
    for (const sizepca::CsvChunk& chunk : sizepca::split_csv(text, 1, pieces)) {
      check(chunk.lines == sizepca::count_line_ends(chunk.text));
      try {
        sizepca::read_csv_cells(chunk.text, "t.csv", delimiter, joined, chunk.first_line);
      } catch (const sizepca::DataError&) {
        all_read = false;
      }
    }
    check(all_read == whole_read);
    if (whole_read) check(joined.records == whole.records);
  }
}

const fs::path& table_file() {
  static const fs::path file = [] {
    char folder[] = "/tmp/table_import_fuzz.XXXXXX";
    if (::mkdtemp(folder) == nullptr) std::abort();
    return fs::path(folder) / "t.csv";
  }();
  // Removed when the run ends (a crash leaves it, beside the input kept).
  static const struct Removal {
    fs::path folder;
    ~Removal() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } removal{file.parent_path()};
  return file;
}

}  // namespace

// One thread: inputs this small are read on the calling thread anyway, and a pool started for
// every input would only slow the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("SIZEPCA_THREADS", "1", 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Options options = options_from(data[0]);
  options.block_size = block_size_from(data[0], size);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  check_cells(text, options.import.delimiter.value_or(','));
  std::ofstream(table_file(), std::ios::binary | std::ios::trunc).write(text.data(), text.size());
  std::optional<sizepca::ImportedTable> table;
  try {
    table = sizepca::import_table(table_file(), options.import, options.block_size);
  } catch (const sizepca::DataError&) {
  }
  std::optional<Expected> expected;
  try {
    expected = reference_import(text, options);
  } catch (const Undecided&) {
    return 0;
  }
  check(table.has_value() == expected.has_value());
  if (table) check_outputs(*table, *expected);
  return 0;
}
