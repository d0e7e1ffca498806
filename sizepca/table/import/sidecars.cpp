// The two small CSV files that travel with a data file: the specimens (row, label, group and each
// group column) and the variables (column, name).
#include "sizepca/table/import/sidecars.hpp"

#include <charconv>
#include <optional>

#include "sizepca/table/csv/csv_reader.hpp"
#include "sizepca/table/csv/csv_writer.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"

namespace sizepca {

namespace fs = std::filesystem;

namespace {

// Only the last part of the path is edited, so a ".dat" in a folder's name stays: "a.dat/b.dat"
// with ".variables.csv" gives "a.dat/b.variables.csv". The match is case-sensitive, and "b" and
// "b.dat" in one folder share the same sidecars.
fs::path sidecar_path(const fs::path& data_file, std::string_view suffix) {
  std::string name = data_file.filename().string();
  if (name.ends_with(".dat")) name.resize(name.size() - 4);
  return data_file.parent_path() / concat({name, suffix});
}

std::string where(const fs::path& file, std::size_t line) {
  return concat({file.string(), ":", std::to_string(line), ": "});
}

// Entry i of `rows` is the row numbered i + 1, whatever its place in the file. The number itself
// is dropped, so a row's cell 0 is the file's second column.
struct NumberedRows {
  std::vector<std::string> extra_names;  // the header's names after `header`
  std::vector<std::vector<std::string>> rows;
};

// A sidecar's rows keyed by their number: as many cells each as the header has, the header
// `header` (followed by more names when `extra` allows), the first cell the number from 1 to
// `count`, each number once.
NumberedRows read_numbered(const fs::path& file, std::vector<std::string_view> header, bool extra,
                           std::size_t count, std::string_view counted,
                           std::string_view report_count) {
  // An empty optional means that the number has not been listed yet, which tells a missing row
  // from a row whose cells are all empty.
  std::vector<std::optional<std::vector<std::string>>> rows(count);
  NumberedRows result;
  std::size_t width = header.size();
  std::size_t listed = 0;
  bool at_header = true;
  read_csv(file, ',', [&](const CsvRecord& record) {
    if (at_header) {
      at_header = false;
      // The sizes are compared first, so the loop below never asks for a cell that the record
      // lacks.
      bool same = extra ? record.size() >= header.size() : record.size() == header.size();
      for (std::size_t i = 0; same && i < header.size(); ++i) same = record.cell(i) == header[i];
      if (!same) {
        std::string expected;
        for (std::string_view name : header) {
          if (!expected.empty()) expected += ',';
          expected += name;
        }
        fail(concat({where(file, record.line()), "the header must ", extra ? "begin" : "be", " \"",
                     expected, "\""}));
      }
      // From here on each row must have the header's full width, extra columns included; the
      // callers index cells without a check because of this.
      width = record.size();
      for (std::size_t i = header.size(); i < width; ++i) {
        result.extra_names.emplace_back(record.cell(i));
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
    // The whole cell must be digits: "+3", "-1", "3 " and an empty cell are refused, as is a
    // number too large for size_t, while "007" reads as 7. Refusing 0 keeps n - 1 below from
    // wrapping round.
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), n);
    if (parsed.ec != std::errc() || parsed.ptr != number.data() + number.size() || n == 0) {
      fail(
          concat({where(file, record.line()), "\"", number, "\" is not a ", header[0], " number"}));
    }
    // With `count` 3 and rows 1 to 4, the total of 4 gives a message naming both counts, which
    // says more than a complaint about row 4. Returning here also keeps rows[n - 1] within bounds.
    if (n > count) return;  // counted, and reported below with the total
    if (rows[n - 1]) {
      fail(concat(
          {where(file, record.line()), header[0], " ", std::to_string(n), " is listed twice"}));
    }
    std::vector<std::string> cells;
    for (std::size_t i = 1; i < record.size(); ++i) cells.emplace_back(record.cell(i));
    rows[n - 1] = std::move(cells);
  });
  if (at_header) fail(file.string() + ": empty file: no header line");
  if (listed != count) {
    fail(concat({file.string(), ": ", std::to_string(listed), " ", counted, ", the report has ",
                 std::to_string(count), " ", report_count}));
  }
  // A right total can still hide a gap: with `count` 3, rows 1, 2 and 5 make three, and row 3 is
  // reported here. Duplicates have failed before.
  for (std::size_t i = 0; i < count; ++i) {
    if (!rows[i]) {
      fail(concat({file.string(), ": ", header[0], " ", std::to_string(i + 1), " is missing"}));
    }
    result.rows.push_back(std::move(*rows[i]));
  }
  return result;
}

}  // namespace

fs::path specimens_path(const fs::path& data_file) {
  return sidecar_path(data_file, ".specimens.csv");
}

fs::path variables_path(const fs::path& data_file) {
  return sidecar_path(data_file, ".variables.csv");
}

std::string specimens_csv(const std::vector<Specimen>& specimens,
                          const std::vector<std::string>& factor_names) {
  std::string text = "row,label,group";
  for (const std::string& name : factor_names) {
    text += ',';
    append_csv_cell(text, name);
  }
  text += '\n';
  for (std::size_t i = 0; i < specimens.size(); ++i) {
    // The number is the specimen's place in the vector, so the order must be that of the data
    // file's rows.
    text += std::to_string(i + 1);
    text += ',';
    append_csv_cell(text, specimens[i].label);
    text += ',';
    append_csv_cell(text, specimens[i].group);
    for (std::size_t f = 0; f < factor_names.size(); ++f) {
      text += ',';
      // A specimen with fewer factors than names gets empty cells, since the separator is written
      // regardless; the line keeps the header's width, which read_numbered() demands. Factors
      // beyond the names are not written.
      if (f < specimens[i].factors.size()) append_csv_cell(text, specimens[i].factors[f]);
    }
    text += '\n';
  }
  return text;
}

std::string variables_csv(const std::vector<std::string>& names) {
  std::string text = "column,name\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += std::to_string(i + 1);
    text += ',';
    append_csv_cell(text, names[i]);
    text += '\n';
  }
  return text;
}

SpecimensTable read_specimens_table(const fs::path& file, std::size_t rows) {
  NumberedRows numbered =
      read_numbered(file, {"row", "label", "group"}, true, rows, "specimens", "rows (specimens)");
  SpecimensTable table;
  table.factor_names = std::move(numbered.extra_names);
  // Each row has at least three cells with the number, so at least two here: label, group, then
  // the factors, possibly none.
  for (auto& cells : numbered.rows) {
    std::vector<std::string> factors(std::make_move_iterator(cells.begin() + 2),
                                     std::make_move_iterator(cells.end()));
    table.specimens.push_back({std::move(cells[0]), std::move(cells[1]), std::move(factors)});
  }
  return table;
}

// The group columns' names are dropped, but each specimen keeps its factors.
std::vector<Specimen> read_specimens(const fs::path& file, std::size_t rows) {
  return read_specimens_table(file, rows).specimens;
}

std::vector<std::string> read_variables(const fs::path& file, std::size_t columns) {
  std::vector<std::string> names;
  // The loop binds to a member of the returned temporary, which keeps the whole result alive until
  // the loop ends.
  for (auto& cells :
       read_numbered(file, {"column", "name"}, false, columns, "variables", "columns (variables)")
           .rows) {
    names.push_back(std::move(cells[0]));
  }
  return names;
}

std::vector<std::string> default_variable_names(std::size_t columns) {
  std::vector<std::string> names;
  for (std::size_t i = 1; i <= columns; ++i) names.push_back(concat({"V", std::to_string(i)}));
  return names;
}

}  // namespace sizepca
