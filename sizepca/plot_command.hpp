// The plot command: a run's results as figures drawn by gnuplot on one self-contained page.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sizepca/table/import/sidecars.hpp"
#include "sizepca/table/report/report.hpp"

// The command line's types, declared here so that only the files that build a command line
// include CLI11.
namespace CLI {
class App;
}  // namespace CLI

namespace sizepca {

// How the page is drawn: the options that `plot` and the commands that draw a page share.
struct PageChoices {
  std::string pairs;
  std::string format = "svg";
  std::optional<std::string> label_points;  // a list, or empty for the rule of old
  bool no_ellipses = false;
  std::string ellipse = "data";  // data, mean, hull or none
  std::string colour;            // group columns; empty for the joined group
  std::string shape;
  int scree = 10;
  bool biplot = false;
  bool equal_axes = false;
  std::string bootstrap;       // the CSV of sizepca bootstrap, whose intervals the page draws
  std::string bootstrap_name;  // its name in the captions (default: as `bootstrap` gives it)
};

// Adds the options of `choices` to `command`, with their help and checks.
void add_page_options(CLI::App& command, PageChoices& choices);

// Draws the page of a run at `page` with its figures beside it, as `plot` draws it: `report`
// and its name as the captions give it, the scores as the scores file holds them (R x C, row
// after row; taken, so that the page's data keeps them in the same storage), the specimens sidecar
// (may be empty) and the variables' names. None of the files written may be one of `inputs`.
// Returns the paths written, the page last.
std::vector<std::filesystem::path> draw_page(const Report& report, const std::string& report_file,
                                             std::vector<float> scores,
                                             const SpecimensTable& specimens,
                                             std::vector<std::string> variable_names,
                                             const PageChoices& choices,
                                             const std::filesystem::path& page,
                                             const std::vector<std::filesystem::path>& inputs);
// The same with the specimens' labels and groups alone (no group columns).
std::vector<std::filesystem::path> draw_page(const Report& report, const std::string& report_file,
                                             std::vector<float> scores,
                                             const std::vector<Specimen>& specimens,
                                             std::vector<std::string> variable_names,
                                             const PageChoices& choices,
                                             const std::filesystem::path& page,
                                             const std::vector<std::filesystem::path>& inputs);

// Adds "plot" with its options to `app`; parsing it runs the command.
void register_plot(CLI::App& app);

}  // namespace sizepca
