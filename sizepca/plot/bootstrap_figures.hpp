// The bootstrap's intervals drawn over a run's results: whiskers on the eigenvalues of the scree
// and interval bars on the loadings of each component.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sizepca/plot/figure.hpp"
#include "sizepca/plot/plot_data.hpp"

namespace plot {

struct IntervalMark {
  double estimate = 0;
  double lower = 0;
  double upper = 0;
  bool known = false;  // false where no replicate gave the quantity
};

struct BootstrapMarks {
  std::string file;  // the bootstrap CSV, as named on the command line
  // From the settings beside it (NAME-settings.csv); 0 and empty where it is missing.
  int replicates = 0;
  int used = 0;
  double level = 0;
  std::string strata;
  std::vector<IntervalMark> eigenvalues;            // [k - 1]
  std::vector<std::vector<IntervalMark>> loadings;  // [k - 1][variable - 1]
};

// The settings file beside a bootstrap CSV: its name without ".csv", then "-settings.csv".
std::filesystem::path bootstrap_settings_path(const std::filesystem::path& bootstrap_csv);

// Reads the CSV of `sizepca bootstrap` for a run of `components` components of `columns`
// variables; another table, or one of another run's size, is a sizepca::DataError.
BootstrapMarks read_bootstrap_marks(const std::filesystem::path& file, int components, int columns);

// The scree with whiskers and the loadings with interval bars, for components 2 to K (as far as
// the report has their tables). Estimates that are not the report's values are a DataError.
std::vector<Figure> bootstrap_figures(const PlotData& data, const BootstrapMarks& marks,
                                      const std::string& stem);

}  // namespace plot
