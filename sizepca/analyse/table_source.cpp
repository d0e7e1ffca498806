// The table an analysis starts from, in memory: a CSV table imported as `sizepca import` reads
// it, or a data file in the programs' own layout read with their reading rule, with its sidecars.
#include "sizepca/analyse/table_source.hpp"

#include <charconv>
#include <system_error>

#include "sizepca/table/csv/csv_reader.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/import/sidecars.hpp"
#include "sizepca/table/report/value_file.hpp"

namespace sizepca {

namespace fs = std::filesystem;

namespace {

// The number must fill the text: from_chars stops at the first non-digit, so "28a" fails the end
// test. A sign, a leading blank, an empty text, an overflow and zero are refused too.
std::optional<std::size_t> whole_number(std::string_view text) {
  std::size_t n = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), n);
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || n == 0) {
    return std::nullopt;
  }
  return n;
}

// The lines a sidecar lists under its header, counted without knowing how many to expect.
std::size_t listed_lines(const fs::path& sidecar) {
  std::size_t records = 0;
  read_csv(sidecar, ',', [&](const CsvRecord&) { ++records; });
  // The header is a record as well: 168 records mean 167 lines. The test for an empty file keeps
  // the unsigned subtraction from wrapping round.
  return records == 0 ? 0 : records - 1;
}

// The error code is dropped on purpose: a path that cannot be examined counts as no sidecar
// instead of throwing.
std::optional<fs::path> beside(const fs::path& sidecar) {
  std::error_code error;
  if (fs::is_regular_file(sidecar, error)) return sidecar;
  return std::nullopt;
}

// Settles R and C first, because the values cannot be read without them, then reads the values and
// whatever sidecars were found.
LoadedTable load_data_file(const TableSource& source) {
  LoadedTable loaded;
  loaded.specimens_file = beside(specimens_path(source.table));
  loaded.variables_file = beside(variables_path(source.table));
  const std::string name = source.table.string();
  std::optional<std::size_t> rows = source.rows;
  std::optional<std::size_t> columns = source.columns;
  // Each count is settled on its own and a given one wins, so R may come from the source while C
  // comes from the variables sidecar.
  if (!rows && loaded.specimens_file) rows = listed_lines(*loaded.specimens_file);
  if (!columns && loaded.variables_file) columns = listed_lines(*loaded.variables_file);
  // A sidecar with nothing under its header counts as 0 and is refused here, like a missing count.
  if (!rows || !columns || *rows == 0 || *columns == 0) {
    fail(concat({name,
                 ": a data file holds no counts: give them with --dimensions RxC (for example "
                 "--dimensions 167x28), or put its sidecars beside it"}));
  }
  for (const std::size_t count : {*rows, *columns}) {
    if (count > kMaxTableSize) {
      fail(concat({name, ": ", std::to_string(count),
                   " rows or columns: the programs take at most ", std::to_string(kMaxTableSize)}));
    }
  }
  ImportedTable& table = loaded.table;
  table.rows = *rows;
  table.columns = *columns;
  table.values = read_value_file(source.table, table.rows, table.columns, "data");
  if (loaded.specimens_file) {
    // Reads the sidecar again, now against the settled R: with 100 rows given beside a sidecar of
    // 167 specimens, the mismatch shows here.
    SpecimensTable specimens = read_specimens_table(*loaded.specimens_file, table.rows);
    table.specimens = std::move(specimens.specimens);
    table.group_columns = std::move(specimens.factor_names);
  }
  // The variables get names in either case; without a specimens sidecar the specimens are left as
  // the table was created.
  table.variables = loaded.variables_file ? read_variables(*loaded.variables_file, table.columns)
                                          : default_variable_names(table.columns);
  for (const float value : table.values) {
    // Written as a negation so that a NaN is counted along with zero, negative values and the
    // limit itself.
    if (!(value > 0.000001f)) ++table.tiny_values;
  }
  return loaded;
}

}  // namespace

// Splits at the first "x", so "1x2x3" leaves "2x3" as the second part and is refused; so are
// "167X28" and "167 x 28".
std::optional<std::pair<std::size_t, std::size_t>> parse_dimensions(std::string_view text) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto rows = whole_number(text.substr(0, x));
  const auto columns = whole_number(text.substr(x + 1));
  if (!rows || !columns) return std::nullopt;
  return std::pair{*rows, *columns};
}

// Something must stand before the ending, so a file called just ".dat" does not count; nor does
// "crabs.DAT", since case matters.
bool is_data_file_name(const fs::path& table) {
  const std::string name = table.filename().string();
  return name.size() > 4 && name.ends_with(".dat");
}

// The flag decides, not the file's name. For a CSV table the two sidecar paths stay empty.
LoadedTable load_table(const TableSource& source) {
  if (source.is_data_file) return load_data_file(source);
  LoadedTable loaded;
  loaded.table = import_table(source.table, source.import);
  return loaded;
}

}  // namespace sizepca
