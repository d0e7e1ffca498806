// The table an analysis starts from, in memory: a CSV table imported as `sizepca import` reads
// it, or a data file in the programs' own layout read with their reading rule, with its sidecars.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sizepca/table/import/table_import.hpp"

namespace sizepca {

struct TableSource {
  std::filesystem::path table;  // as given
  bool is_data_file = false;    // a ".dat" taken as it is, not imported
  ImportOptions import;         // for a CSV table
  // For a data file: R x C from --dimensions, else from its sidecars.
  std::optional<std::size_t> rows;
  std::optional<std::size_t> columns;
};

struct LoadedTable {
  ImportedTable table;  // R, C, the values row after row, the specimens and the variables
  // For a data file: which sidecars lay beside it (read into `table` when they did).
  std::optional<std::filesystem::path> specimens_file;
  std::optional<std::filesystem::path> variables_file;
};

// "167x28" as R and C; nullopt for anything but two whole numbers from 1 joined by "x".
std::optional<std::pair<std::size_t, std::size_t>> parse_dimensions(std::string_view text);

// Whether `table` names a data file of the programs: its name ends in ".dat".
bool is_data_file_name(const std::filesystem::path& table);

// Reads the table. A CSV table fails as `sizepca import` fails; a data file without counts,
// with fewer numbers than R x C, or with sidecars of other counts is a DataError that says so.
LoadedTable load_table(const TableSource& source);

}  // namespace sizepca
