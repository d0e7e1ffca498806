// The plot command: a run's results as figures drawn by gnuplot on one self-contained page.
#include "sizepca/plot_command.hpp"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "sizepca/plot/pairs.hpp"
#include "sizepca/plot/plot_data.hpp"
#include "sizepca/plot/plot_page.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/import/sidecars.hpp"
#include "sizepca/table/report/report.hpp"
#include "sizepca/table/report/value_file.hpp"

namespace sizepca {
namespace {

namespace fs = std::filesystem;

struct PlotArguments {
  std::string report;
  std::string scores;
  std::string specimens;
  std::string variables;
  std::string page;
  PageChoices choices;
};

plot::FigureFormat format_of(const std::string& name) {
  if (name == "pdf") return plot::FigureFormat::pdf;
  if (name == "png") return plot::FigureFormat::png;
  return plot::FigureFormat::svg;
}

void run_plot(const PlotArguments& arguments) {
  const Report report = read_report(arguments.report);
  const auto rows = static_cast<std::size_t>(report.rows);
  const auto columns = static_cast<std::size_t>(report.columns);
  const std::vector<float> scores = read_value_file(arguments.scores, rows, columns, "scores");
  const std::vector<Specimen> specimens = arguments.specimens.empty()
                                              ? std::vector<Specimen>{}
                                              : read_specimens(arguments.specimens, rows);
  std::vector<std::string> names = arguments.variables.empty()
                                       ? default_variable_names(columns)
                                       : read_variables(arguments.variables, columns);
  const fs::path page =
      arguments.page.empty() ? plot::default_page_path(arguments.report) : fs::path(arguments.page);
  std::vector<fs::path> inputs = {arguments.report, arguments.scores};
  if (!arguments.specimens.empty()) inputs.emplace_back(arguments.specimens);
  if (!arguments.variables.empty()) inputs.emplace_back(arguments.variables);
  const auto written = draw_page(report, arguments.report, scores, specimens, std::move(names),
                                 arguments.choices, page, inputs);
  std::printf("%s: %zu figures, each with its data file and gnuplot script beside the page\n",
              page.string().c_str(), (written.size() - 1) / 3);
}

// A --pairs list that cannot be read is a usage error, shown before anything is read.
std::string check_pairs(const std::string& text) {
  try {
    plot::parse_pairs(text);
    return {};
  } catch (const DataError& error) {
    return error.what();
  }
}

}  // namespace

void add_page_options(CLI::App& command, PageChoices& choices) {
  command.add_option("--pairs", choices.pairs, "Component pairs (default: 1:2,2:3)")
      ->check(check_pairs)
      ->option_text("LIST");
  command.add_option("--format", choices.format, "Format of the figures' own files")
      ->check(CLI::IsMember({"svg", "pdf", "png"}))
      ->option_text("svg|pdf|png");
  command.add_flag("--label-points", choices.label_points,
                   "Label the points (beyond 300, the farthest)");
  command.add_flag("--no-ellipses", choices.no_ellipses, "Leave out the 95 % data ellipses");
}

std::vector<fs::path> draw_page(const Report& report, const std::string& report_file,
                                const std::vector<float>& scores,
                                const std::vector<Specimen>& specimens,
                                std::vector<std::string> variable_names, const PageChoices& choices,
                                const fs::path& page, const std::vector<fs::path>& inputs) {
  plot::PlotOptions options;
  std::optional<std::vector<plot::ComponentPair>> requested;
  if (!choices.pairs.empty()) requested = plot::parse_pairs(choices.pairs);
  options.pairs = plot::pairs_to_draw(requested, report.components);
  options.format = format_of(choices.format);
  options.label_points = choices.label_points;
  options.ellipses = !choices.no_ellipses;
  return plot::write_plot_page(
      plot::plot_data(report, report_file, scores, specimens, std::move(variable_names)), options,
      page, inputs);
}

void register_plot(CLI::App& app) {
  auto arguments = std::make_shared<PlotArguments>();
  CLI::App* command = app.add_subcommand(
      "plot", "Draw a run's results with gnuplot on one self-contained HTML page");
  command->add_option("--report", arguments->report, "The run's report (or printer) file")
      ->required()
      ->option_text("REPORT");
  command->add_option("--scores", arguments->scores, "The run's component-scores file")
      ->required()
      ->option_text("FILE");
  command->add_option("--specimens", arguments->specimens, "Specimens sidecar: labels, groups")
      ->option_text("CSV");
  command->add_option("--variables", arguments->variables, "Variables sidecar: their names")
      ->option_text("CSV");
  command->add_option("-o,--output", arguments->page, "The page (default: REPORT as .html)")
      ->option_text("PAGE.html");
  add_page_options(*command, arguments->choices);
  command->footer(
      "Example:\n"
      "  sizepca plot --report crabs-shapepc.rep --scores crabs-scores.txt \\\n"
      "      --specimens ../crabs.specimens.csv --variables ../crabs.variables.csv \\\n"
      "      -o crabs.html\n"
      "writes crabs.html, which holds every figure as SVG, and beside it each figure's\n"
      "picture (.svg, or as --format says), data (.dat) and gnuplot script (.gp):\n"
      "gnuplot crabs-scores-2-3.gp draws the scatter of PC2 and PC3 again.");
  command->callback([arguments] { run_plot(*arguments); });
}

}  // namespace sizepca
