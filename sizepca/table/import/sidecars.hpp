// The two small CSV files that travel with a data file: the specimens (row, label, group) and
// the variables (column, name).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace sizepca {

struct Specimen {
  std::string label;  // empty where none was given
  std::string group;  // the group columns' cells joined with a blank; empty where none
};

// The sidecars' names for a data file: FILE without its ".dat" (or FILE as it is, for any other
// name) followed by ".specimens.csv" or ".variables.csv".
std::filesystem::path specimens_path(const std::filesystem::path& data_file);
std::filesystem::path variables_path(const std::filesystem::path& data_file);

// The texts of the sidecars: header "row,label,group" and one line per specimen numbered from
// 1; header "column,name" and one line per variable; LF line ends.
std::string specimens_csv(const std::vector<Specimen>& specimens);
std::string variables_csv(const std::vector<std::string>& names);

// Reads a specimens sidecar, which must list rows 1 to `rows` (R): any other count is a
// DataError naming both. Rows may come in any order; each row number once.
std::vector<Specimen> read_specimens(const std::filesystem::path& file, std::size_t rows);

// Reads a variables sidecar, which must list columns 1 to `columns` (C).
std::vector<std::string> read_variables(const std::filesystem::path& file, std::size_t columns);

// "V1", "V2", ... for a table without variable names.
std::vector<std::string> default_variable_names(std::size_t columns);

}  // namespace sizepca
