// Reading a CSV file record by record (or cell by cell) with libcsv: RFC 4180 quoting (quoted
// delimiters, quotes and line breaks), a byte-order mark, LF, CR LF or CR line ends, blanks around
// cells.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sizepca {

// One record as read; the views stay valid until the handler returns.
class CsvRecord {
 public:
  std::size_t size() const { return cells_.size(); }
  std::string_view cell(std::size_t i) const {
    return std::string_view(text_).substr(cells_[i].offset, cells_[i].length);
  }
  // The line of the file on which cell `i` ends (a quoted cell may span lines).
  std::size_t line_of(std::size_t i) const { return cells_[i].line; }
  // The line on which the record begins.
  std::size_t line() const { return first_line_; }

 private:
  friend struct CsvParserState;
  struct Cell {
    std::size_t offset;
    std::size_t length;
    std::size_t line;
  };
  std::string text_;
  std::vector<Cell> cells_;
  std::size_t first_line_ = 0;
};

using CsvRecordHandler = std::function<void(const CsvRecord&)>;

// Takes a table cell by cell, as libcsv completes them, for tables too large to gather records.
class CsvCellHandler {
 public:
  virtual ~CsvCellHandler() = default;
  // The next cell of the record and the line it ends on; the view lasts for the call.
  virtual void cell(std::string_view text, std::size_t line) = 0;
  virtual void record_end() = 0;
};

// Feeds every non-empty record of the file to `handler`, in order. A file that cannot be read
// or is badly quoted is a DataError naming the file and the line.
void read_csv(const std::filesystem::path& file, char delimiter, const CsvRecordHandler& handler);

// The same for bytes already in memory (`name` is used in messages); `first_line` is the line
// number of the text's first line in its file.
void read_csv_text(std::string_view text, std::string_view name, char delimiter,
                   const CsvRecordHandler& handler, std::size_t first_line = 1);

// The same, cell by cell.
void read_csv_cells(std::string_view text, std::string_view name, char delimiter,
                    CsvCellHandler& handler, std::size_t first_line = 1);

}  // namespace sizepca
