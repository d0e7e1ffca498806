// The two small CSV files that travel with a data file: the specimens (row, label, group and each
// group column) and the variables (column, name).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace sizepca {

struct Specimen {
  std::string label;  // empty where none was given
  std::string group;  // the group columns' cells joined with a blank; empty where none
  std::vector<std::string> factors = {};  // each group column's cell, in the order of the columns
};

// A specimens sidecar as read: the names of its group columns (none in a file of three columns)
// and one entry per row, each with as many factors as there are names.
struct SpecimensTable {
  std::vector<std::string> factor_names;
  std::vector<Specimen> specimens;
};

// The sidecars' names for a data file: FILE without its ".dat" (or FILE as it is, for any other
// name) followed by ".specimens.csv" or ".variables.csv".
std::filesystem::path specimens_path(const std::filesystem::path& data_file);
std::filesystem::path variables_path(const std::filesystem::path& data_file);

// The texts of the sidecars: header "row,label,group" followed by `factor_names`, and one line per
// specimen numbered from 1 with its factors after its group; header "column,name" and one line
// per variable; LF line ends.
std::string specimens_csv(const std::vector<Specimen>& specimens,
                          const std::vector<std::string>& factor_names = {});
std::string variables_csv(const std::vector<std::string>& names);

// Reads a specimens sidecar, which must list rows 1 to `rows` (R): any other count is a
// DataError naming both. Rows may come in any order; each row number once. The header begins
// "row,label,group"; any columns after these are group columns, read by their place.
SpecimensTable read_specimens_table(const std::filesystem::path& file, std::size_t rows);
std::vector<Specimen> read_specimens(const std::filesystem::path& file, std::size_t rows);

// Reads a variables sidecar, which must list columns 1 to `columns` (C).
std::vector<std::string> read_variables(const std::filesystem::path& file, std::size_t columns);

// "V1", "V2", ... for a table without variable names.
std::vector<std::string> default_variable_names(std::size_t columns);

}  // namespace sizepca
