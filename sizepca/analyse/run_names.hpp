// The names of everything an analysis writes in its output folder, from the table's name.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sizepca {

struct RunNames {
  std::string name;  // NAME: the table's file name without its extension
  // Typed in the dialogue, relative to the output folder.
  std::string report;        // NAME.rep
  std::string correlations;  // NAME-correlations.txt
  std::string scores;        // NAME-scores.txt
  std::string sizefree;      // NAME-sizefree.txt
  std::string answers;       // NAME.answers
  // What an import writes (for a CSV table).
  std::string data_file;  // NAME.dat
  std::string specimens;  // NAME.specimens.csv
  std::string variables;  // NAME.variables.csv
  // The tables and the page.
  std::string scores_csv;
  std::string eigenvalues_csv;
  std::string eigenvectors_csv;
  std::string loadings_csv;
  std::string correlations_csv;
  std::string sizefree_csv;
  std::string page;  // NAME.html
  // With --bootstrap N.
  std::string bootstrap_csv;       // NAME-bootstrap.csv
  std::string bootstrap_settings;  // NAME-bootstrap-settings.csv
};

// NAME is the table's file name without its last extension ("crabs" for "data/crabs.csv").
RunNames run_names(const std::filesystem::path& table);

// The output folder when none is given: NAME-METHOD in the current folder, METHOD in lower case.
std::filesystem::path default_folder(const RunNames& names, std::string_view method);

}  // namespace sizepca
