// The names of everything an analysis writes in its output folder, from the table's name.
#include "sizepca/analyse/run_names.hpp"

#include "sizepca/table/files/concat.hpp"

namespace sizepca {

// Each name is the table's stem plus a fixed ending. The stem loses only the last extension, so
// data/crabs.v2.csv gives crabs.v2.rep and crabs.v2-scores.csv.
RunNames run_names(const std::filesystem::path& table) {
  RunNames names;
  // Bound to the field of the struct being returned, so the stem is stored once and the names
  // below are built from that copy.
  const std::string& name = names.name = table.stem().string();
  names.report = concat({name, ".rep"});
  names.correlations = concat({name, "-correlations.txt"});
  names.scores = concat({name, "-scores.txt"});
  names.sizefree = concat({name, "-sizefree.txt"});
  names.answers = concat({name, ".answers"});
  names.data_file = concat({name, ".dat"});
  names.specimens = concat({name, ".specimens.csv"});
  names.variables = concat({name, ".variables.csv"});
  names.scores_csv = concat({name, "-scores.csv"});
  names.eigenvalues_csv = concat({name, "-eigenvalues.csv"});
  names.eigenvectors_csv = concat({name, "-eigenvectors.csv"});
  names.loadings_csv = concat({name, "-loadings.csv"});
  names.correlations_csv = concat({name, "-correlations.csv"});
  names.sizefree_csv = concat({name, "-sizefree.csv"});
  names.page = concat({name, ".html"});
  names.bootstrap_csv = concat({name, "-bootstrap.csv"});
  names.bootstrap_settings = concat({name, "-bootstrap-settings.csv"});
  return names;
}

std::filesystem::path default_folder(const RunNames& names, std::string_view method) {
  std::string folder = concat({names.name, "-"});
  // Only A to Z are shifted, by the 32 between the cases in ASCII ('P' 80 becomes 'p' 112);
  // digits, hyphens and other bytes pass unchanged, whatever the locale.
  for (const char c : method) folder += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return folder;
}

}  // namespace sizepca
