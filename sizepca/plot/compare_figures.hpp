// The page of `sizepca compare`: one heat map of the angles for each pair of groups, with the
// angles a random direction rarely comes as close to marked, and the groups' screes side by
// side.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sizepca/plot/figure.hpp"

namespace plot {

// The angles of one pair of groups: components 2 to K of each.
struct GroupPair {
  std::string first;
  std::string second;
  int components = 0;           // K
  std::vector<double> degrees;  // (K - 1) x (K - 1), row i - 2 for component i of the first
  std::vector<double> p_random;
};

struct GroupEigenvalues {
  std::string group;
  std::vector<double> eigenvalues;  // components 1 to K
};

struct Comparison {
  std::string file;  // the compare CSV, as named on the command line
  std::vector<GroupPair> pairs;
  std::vector<GroupEigenvalues> groups;  // from STEM-groups-eigenvalues.csv beside it
};

// The eigenvalues file beside a compare CSV: its name without ".csv", "-groups-eigenvalues.csv".
std::filesystem::path groups_eigenvalues_path(const std::filesystem::path& compare_csv);

// Reads the compare CSV and the eigenvalues beside it; a file that is not such a table is a
// sizepca::DataError naming it and the line.
Comparison read_comparison(const std::filesystem::path& file);

// P below this marks a cell: fewer random directions come as close.
inline constexpr double kMarkedChance = 0.05;

Figure pair_figure(const Comparison& comparison, std::size_t pair, const std::string& stem);
Figure group_scree_figure(const Comparison& comparison, const std::string& stem);

// Every figure of the page: the screes first, then a heat map per pair.
std::vector<Figure> comparison_figures(const Comparison& comparison, const std::string& stem);

// The page's title and its summary paragraph (HTML).
std::string comparison_title(const Comparison& comparison);
std::string comparison_summary(const Comparison& comparison);

}  // namespace plot
