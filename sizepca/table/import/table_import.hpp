// Reading a spreadsheet table into a data matrix: the delimiter, the header line, the label,
// group and measurement columns, every measurement checked.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/limits.hpp"
#include "sizepca/table/import/sidecars.hpp"

namespace sizepca {

struct ImportOptions {
  std::optional<char> delimiter;       // detected from the first line when not given
  bool decimal_comma = false;          // always so with ';' as the delimiter
  std::optional<bool> header;          // detected when not given
  std::optional<std::string> label;    // a column name or number
  std::optional<std::string> groups;   // a list of columns
  std::optional<std::string> columns;  // a list of columns, names, numbers and ranges
  bool drop_incomplete = false;
};

struct ImportedTable {
  std::size_t rows = 0;       // R: the specimens kept
  std::size_t columns = 0;    // C: the measurement columns
  std::vector<float> values;  // R x C, row by row
  std::vector<Specimen> specimens;
  std::vector<std::string> variables;
  // The table's columns (numbered from 1) that hold the measurements, in the order of variables.
  std::vector<std::size_t> measure_columns;
  // The names of the --group columns (their header's, or "column N"), for the specimens sidecar.
  std::vector<std::string> group_columns;
  // For stderr: the specimens left out for missing values, one line each, and how many values
  // are not above 0.000001.
  std::vector<std::string> left_out;
  std::size_t tiny_values = 0;
  // The data file's text of every row went to the DataRowsSink, in order: the data file is
  // written.
  bool data_written = false;
};

// Takes the data file's text while the table is still being read, row after row from the
// first, so that the file is written beside the reading. What it was given counts only when
// the imported table says data_written; otherwise the data file is written from the values.
class DataRowsSink {
 public:
  virtual ~DataRowsSink() = default;
  // The text of the next rows (append_data_row's); false when the sink takes no more.
  virtual bool write(std::string_view text) = 0;
};

// The most rows and columns the programs can dimension.
inline constexpr std::size_t kMaxTableSize = numeric::kMostPerDimension;

// The delimiter of a table from its first line: a tab if one stands outside quotes, else a
// semicolon, else a comma.
char detect_delimiter(std::string_view first_line);

// The table is read this much at a time (and each block on all threads), so that its text is
// never in memory whole beside its values.
inline constexpr std::size_t kImportBlockSize = std::size_t{16} << 20;

// Reads `file`. Every bad cell, a row of the wrong length, and sizes beyond the limit are a
// DataError naming the file and line; so is a file that changes while it is read. With `sink`,
// the rows go to it as they are read wherever what the data file holds is known before the
// end: not when rows may be left out for missing values, nor while column 1 may yet be a
// measurement (all its cells so far numbers).
ImportedTable import_table(const std::filesystem::path& file, const ImportOptions& options,
                           std::size_t block_size = kImportBlockSize, DataRowsSink* sink = nullptr);

}  // namespace sizepca
