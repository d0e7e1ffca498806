// Writing what an import gives: the data file and its two sidecars, all or none.
#pragma once

#include <filesystem>

#include "sizepca/table/import/table_import.hpp"

namespace sizepca {

// Writes the three files as one set of pending outputs: each is checked before any is written,
// and all are renamed into place together once complete. A data file that is a device or a FIFO
// is written alone, without sidecars; whether the sidecars were written.
bool write_imported_table(const ImportedTable& table, const std::filesystem::path& data_file);

}  // namespace sizepca
