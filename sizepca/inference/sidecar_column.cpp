// One column of a specimens sidecar, by name.
#include "sizepca/inference/sidecar_column.hpp"

#include <charconv>
#include <optional>

#include "sizepca/table/csv/csv_reader.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"

namespace sizepca::inference {

namespace {

std::string where(const std::filesystem::path& file, std::size_t line) {
  return concat({file.string(), ":", std::to_string(line), ": "});
}

}  // namespace

// Each cell is placed by the row number its line carries, not by the order of the lines: a line
// that starts with 3 fills slot 2 wherever it stands in the file.
std::vector<std::string> read_specimen_column(const std::filesystem::path& file, std::size_t rows,
                                              std::string_view column) {
  std::vector<std::optional<std::string>> cells(rows);
  std::size_t listed = 0;
  std::size_t width = 0;
  // Stays empty until the header names the column; the header step stops on a missing name, so
  // later records can dereference it.
  std::optional<std::size_t> at;
  bool at_header = true;
  read_csv(file, ',', [&](const CsvRecord& record) {
    if (at_header) {
      at_header = false;
      width = record.size();
      std::string names;
      for (std::size_t i = 0; i < record.size(); ++i) {
        // The first match wins when a name occurs twice, and i > 0 keeps the leading "row" column
        // from being picked as data.
        if (record.cell(i) == column && i > 0 && !at) at = i;
        names = concat({names, i == 0 ? "" : ", ", record.cell(i)});
      }
      if (width == 0 || record.cell(0) != "row") {
        fail(concat({where(file, record.line()),
                     "not a specimens sidecar: its header must begin "
                     "with \"row\""}));
      }
      if (!at) {
        fail(concat({where(file, record.line()), "no column \"", column, "\" (the columns are ",
                     names, ")"}));
      }
      return;
    }
    if (record.size() != width) {
      fail(concat({where(file, record.line()), std::to_string(record.size()),
                   " cells where the header has ", std::to_string(width)}));
    }
    ++listed;
    const std::string_view number = record.cell(0);
    std::size_t n = 0;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), n);
    // from_chars also succeeds on a numeric prefix, so the end pointer is compared too: "12a"
    // stops after 12 and is refused. Zero is refused because n - 1 would wrap around.
    if (parsed.ec != std::errc() || parsed.ptr != number.data() + number.size() || n == 0) {
      fail(concat({where(file, record.line()), "\"", number, "\" is not a row number"}));
    }
    if (n > rows) return;  // counted, and reported below with the total
    // The optional tells an unfilled slot from one that holds an empty cell, so a repeated row is
    // caught even when its text is blank.
    if (cells[n - 1]) {
      fail(concat({where(file, record.line()), "row ", std::to_string(n), " is listed twice"}));
    }
    cells[n - 1] = std::string(record.cell(*at));
  });
  if (at_header) fail(file.string() + ": empty file: no header line");
  if (listed != rows) {
    fail(concat({file.string(), ": ", std::to_string(listed), " specimens, the report has ",
                 std::to_string(rows), " rows"}));
  }
  std::vector<std::string> out;
  out.reserve(rows);
  for (auto& cell : cells) out.push_back(std::move(*cell));
  return out;
}

}  // namespace sizepca::inference
