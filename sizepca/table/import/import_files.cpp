// Writing what an import gives: the data file and its two sidecars, all or none.
#include "sizepca/table/import/import_files.hpp"

#include "sizepca/table/files/atomic_file.hpp"
#include "sizepca/table/import/data_file.hpp"
#include "sizepca/table/import/sidecars.hpp"

namespace sizepca {

void write_imported_table(const ImportedTable& table, const std::filesystem::path& data_file) {
  AtomicFile data(data_file);
  write_rows(
      table.rows, table.columns,
      [&](std::size_t i, std::string& text) {
        append_data_row(text, table.values.data() + i * table.columns, table.columns);
      },
      [&](std::string_view text) { data.write(text); });
  AtomicFile specimens(specimens_path(data_file));
  specimens.write(specimens_csv(table.specimens, table.group_columns));
  AtomicFile variables(variables_path(data_file));
  variables.write(variables_csv(table.variables));
  data.commit();
  specimens.commit();
  variables.commit();
}

}  // namespace sizepca
