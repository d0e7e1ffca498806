// Writing what an import gives: the data file and its two sidecars, all or none.
#pragma once

#include <filesystem>

#include "sizepca/table/import/table_import.hpp"

namespace sizepca {

// Writes the three files beside their targets and renames them into place only when all three
// are complete.
void write_imported_table(const ImportedTable& table, const std::filesystem::path& data_file);

}  // namespace sizepca
