// Writing what an import gives: the data file and its two sidecars, all or none.
#include "sizepca/table/import/import_files.hpp"

#include "sizepca/table/files/pending_outputs.hpp"
#include "sizepca/table/import/data_file.hpp"
#include "sizepca/table/import/sidecars.hpp"

namespace sizepca {

bool write_imported_table(const ImportedTable& table, const std::filesystem::path& data_file) {
  // All three are checked before any is written. The data file, the one the user named, comes
  // first, so that a folder that cannot be written names it, and is renamed last.
  PendingOutputs outputs;
  AtomicFile& data = outputs.add_last(data_file);
  // The sidecars are named from a file's name and belong beside a file: a device (/dev/null,
  // /dev/stdout) or a FIFO gets none, so that nothing is written into /dev.
  const bool sidecars = !data.is_device();
  AtomicFile* specimens = sidecars ? &outputs.add(specimens_path(data_file)) : nullptr;
  AtomicFile* variables = sidecars ? &outputs.add(variables_path(data_file)) : nullptr;
  write_rows(
      table.rows, table.columns,
      [&](std::size_t i, std::string& text) {
        append_data_row(text, table.values.data() + i * table.columns, table.columns);
      },
      [&](std::string_view text) { data.write(text); });
  if (sidecars) {
    specimens->write(specimens_csv(table.specimens, table.group_columns));
    variables->write(variables_csv(table.variables));
  }
  outputs.commit();
  return sidecars;
}

}  // namespace sizepca
