// The plot command: a run's results as figures drawn by gnuplot on one self-contained page, or
// VUZEDI's angles as a heat map on a page of their own.
#include "sizepca/plot_command.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "sizepca/plot/angles_figure.hpp"
#include "sizepca/plot/bootstrap_figures.hpp"
#include "sizepca/plot/compare_figures.hpp"
#include "sizepca/plot/pairs.hpp"
#include "sizepca/plot/plot_data.hpp"
#include "sizepca/plot/plot_page.hpp"
#include "sizepca/plot/scatter_figure.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/import/sidecars.hpp"
#include "sizepca/table/report/report.hpp"
#include "sizepca/table/report/value_file.hpp"

namespace sizepca {
namespace {

namespace fs = std::filesystem;

// The command line as parsed. An empty text means that the option was not given, and run_plot
// chooses the kind of page from which texts are empty.
struct PlotArguments {
  std::string report;
  std::string scores;
  std::string specimens;
  std::string variables;
  std::string angles;
  std::string compare;
  std::string page;
  PageChoices choices;
};

// Any other text, the empty one included, gives svg. On the command line, the IsMember check of
// --format has already refused unknown names, so a new format must be added both there and here.
plot::FigureFormat format_of(const std::string& name) {
  if (name == "pdf") return plot::FigureFormat::pdf;
  if (name == "png") return plot::FigureFormat::png;
  return plot::FigureFormat::svg;
}

// The flag is tested first, so --no-ellipses wins even when --ellipse names an outline. Any text
// not matched here gives the data ellipse, the default.
plot::EllipseKind ellipse_of(const PageChoices& choices) {
  if (choices.no_ellipses || choices.ellipse == "none") return plot::EllipseKind::none;
  if (choices.ellipse == "mean") return plot::EllipseKind::mean;
  if (choices.ellipse == "hull") return plot::EllipseKind::hull;
  return plot::EllipseKind::data;
}

// `files` counts the page and three files for each figure: the picture, the data and the script.
// Thirteen files are therefore reported as (13 - 1) / 3 = 4 figures. A change in the number of
// files per figure must change this divisor.
void print_written(const fs::path& page, std::size_t files) {
  if (files == 1) {
    std::printf("%s: the page alone\n", page.string().c_str());
    return;
  }
  std::printf("%s: %zu figures, each with its data file and gnuplot script beside the page\n",
              page.string().c_str(), (files - 1) / 3);
}

void run_angles(const PlotArguments& arguments) {
  const fs::path page =
      arguments.page.empty() ? plot::default_page_path(arguments.angles) : fs::path(arguments.page);
  // The listing is both the source of the angles and the page's one input file.
  const auto written =
      plot::write_angles_page(plot::read_angles(arguments.angles),
                              format_of(arguments.choices.format), page, {arguments.angles});
  print_written(page, written.size());
}

void run_compare_page(const PlotArguments& arguments) {
  const fs::path page = arguments.page.empty() ? plot::default_page_path(arguments.compare)
                                               : fs::path(arguments.page);
  const fs::path table = arguments.compare;
  // The comparison has two input files: the table named on the command line and the groups'
  // eigenvalues, whose path is derived from the table's.
  const auto written =
      plot::write_compare_page(plot::read_comparison(table), format_of(arguments.choices.format),
                               page, {table, plot::groups_eigenvalues_path(table)});
  print_written(page, written.size());
}

// The kinds of page exclude each other in a fixed order: --angles wins over --compare, and either
// wins over a report. The options of the kinds passed over are ignored without a message.
void run_plot(const PlotArguments& arguments) {
  if (!arguments.angles.empty()) return run_angles(arguments);
  if (!arguments.compare.empty()) return run_compare_page(arguments);
  // Tested here and not by the parser, because neither file is needed for the other two kinds of
  // page.
  if (arguments.report.empty() || arguments.scores.empty()) {
    fail(
        "plot needs --report and --scores, or --angles FILE for VUZEDI's angles, or --compare "
        "FILE for sizepca compare's");
  }
  // The report has to be read first: its numbers of rows and columns are the sizes with which the
  // scores, the specimens and the variables are then read.
  const Report report = read_report(arguments.report);
  const auto rows = static_cast<std::size_t>(report.rows);
  const auto columns = static_cast<std::size_t>(report.columns);
  std::vector<float> scores = read_value_file(arguments.scores, rows, columns, "scores");
  // Without a sidecar the specimens table stays empty, while the variables get default names, one
  // for each column.
  const SpecimensTable specimens = arguments.specimens.empty()
                                       ? SpecimensTable{}
                                       : read_specimens_table(arguments.specimens, rows);
  std::vector<std::string> names = arguments.variables.empty()
                                       ? default_variable_names(columns)
                                       : read_variables(arguments.variables, columns);
  const fs::path page =
      arguments.page.empty() ? plot::default_page_path(arguments.report) : fs::path(arguments.page);
  // Collects the files this run reads, leaving out the optional ones that were not given. A new
  // input option needs its line here too.
  std::vector<fs::path> inputs = {arguments.report, arguments.scores};
  if (!arguments.specimens.empty()) inputs.emplace_back(arguments.specimens);
  if (!arguments.variables.empty()) inputs.emplace_back(arguments.variables);
  if (!arguments.choices.bootstrap.empty()) inputs.emplace_back(arguments.choices.bootstrap);
  // The scores and names are moved into draw_page and must not be used after this. The message
  // needs the number of files written, so nothing is printed when drawing throws.
  print_written(page, draw_page(report, arguments.report, std::move(scores), specimens,
                                std::move(names), arguments.choices, page, inputs)
                          .size());
}

// A --pairs or --label-points list that cannot be read is a usage error, shown before anything
// is read.
template <class Parse>
std::string check_list(const std::string& text, Parse parse) {
  // CLI11 takes an empty text from a check as "accepted" and any other text as the error message.
  // The parsed list is thrown away here; draw_page parses the same text again, so both must use
  // the same parser. Exceptions other than DataError pass through.
  try {
    parse(text);
    return {};
  } catch (const DataError& error) {
    return error.what();
  }
}

}  // namespace

// CLI11 keeps references to the members of `choices` and fills them while parsing, so `choices`
// must outlive the parse. No option here is required.
void add_page_options(CLI::App& command, PageChoices& choices) {
  command
      .add_option("--pairs", choices.pairs,
                  "Component pairs (default: 1:2,2:3, passing over unsound roots)")
      ->check([](const std::string& text) {
        return check_list(text, [](const std::string& t) { plot::parse_pairs(t); });
      })
      ->option_text("LIST");
  command.add_option("--format", choices.format, "Format of the figures' own files")
      ->check(CLI::IsMember({"svg", "pdf", "png"}))
      ->option_text("svg|pdf|png");
  command.add_option("--colour", choices.colour, "Group column for the colours (default: group)")
      ->option_text("COLUMN");
  command.add_option("--shape", choices.shape, "Group column for the symbols (default: group)")
      ->option_text("COLUMN");
  // The option may stand without a value, and draw_page tells three cases apart: not given leaves
  // the labels at their default, given alone is an empty text, and given with a list is that list.
  // The parser of the list accepts the empty text, so the check lets the bare option through.
  command
      .add_option("--label-points", choices.label_points,
                  "Label points: rows, ranges, labels, farthest:N (alone: all, or the 300 "
                  "farthest)")
      ->expected(0, 1)
      ->default_str("")
      ->check([](const std::string& text) {
        return check_list(text, [](const std::string& t) { plot::parse_label_request(t); });
      })
      ->option_text("[LIST]");
  command
      .add_option("--ellipse", choices.ellipse,
                  "Each group's outline (default: its 95 % data ellipse)")
      ->check(CLI::IsMember({"data", "mean", "hull", "none"}))
      ->option_text("data|mean|hull|none");
  command.add_flag("--no-ellipses", choices.no_ellipses, "The same as --ellipse none");
  // Zero and negative counts are refused here. A count beyond the report's components passes, and
  // scree_figure lowers it.
  command.add_option("--scree", choices.scree, "Components the scree shows (default: 10)")
      ->check(CLI::PositiveNumber)
      ->option_text("N");
  command.add_flag("--biplot", choices.biplot, "The loadings as arrows over the scores");
  command.add_flag("--equal-axes", choices.equal_axes, "One unit as long on both axes");
}

// Turns the choices, which are texts and flags, into plot options and returns the paths of the
// files written. The lists are parsed here again, so a caller that does not come through the
// command line gets a DataError for a bad list as well.
std::vector<fs::path> draw_page(const Report& report, const std::string& report_file,
                                std::vector<float> scores, const SpecimensTable& specimens,
                                std::vector<std::string> variable_names, const PageChoices& choices,
                                const fs::path& page, const std::vector<fs::path>& inputs) {
  // Comes before the pairs because finding the unsound components needs the finished data. The
  // scores and names are given up to it.
  const plot::PlotData data =
      plot::plot_data(report, report_file, std::move(scores), specimens, std::move(variable_names));
  plot::PlotOptions options;
  // Left unset when no pairs were asked for, so that pairs_to_draw can tell the default choice
  // from a list the user gave.
  std::optional<std::vector<plot::ComponentPair>> requested;
  if (!choices.pairs.empty()) requested = plot::parse_pairs(choices.pairs);
  options.pairs = plot::pairs_to_draw(requested, report.components, plot::unsound_components(data));
  options.format = format_of(choices.format);
  if (choices.label_points) options.labels = plot::parse_label_request(*choices.label_points);
  options.ellipse = ellipse_of(choices);
  options.colour = choices.colour;
  options.shape = choices.shape;
  options.scree = choices.scree;
  options.biplot = choices.biplot;
  options.equal_axes = choices.equal_axes;
  if (!choices.bootstrap.empty()) {
    // The report's numbers of components and columns go along, because the bootstrap's intervals
    // are drawn on this report's scree and loadings.
    plot::BootstrapMarks marks =
        plot::read_bootstrap_marks(choices.bootstrap, report.components, report.columns);
    // Replaces the file name kept with the marks when the caller supplies another. It has to
    // happen before the next step, which makes the marks constant.
    if (!choices.bootstrap_name.empty()) marks.file = choices.bootstrap_name;
    options.bootstrap = std::make_shared<const plot::BootstrapMarks>(std::move(marks));
  }
  return plot::write_plot_page(data, options, page, inputs);
}

// For callers that hold a plain list of specimens: it is wrapped in a table whose first member is
// empty, and the other overload does the work.
std::vector<fs::path> draw_page(const Report& report, const std::string& report_file,
                                std::vector<float> scores, const std::vector<Specimen>& specimens,
                                std::vector<std::string> variable_names, const PageChoices& choices,
                                const fs::path& page, const std::vector<fs::path>& inputs) {
  return draw_page(report, report_file, std::move(scores), SpecimensTable{{}, specimens},
                   std::move(variable_names), choices, page, inputs);
}

// The options refer to members of `arguments`, and the callback runs during parsing, after this
// function has returned. The shared pointer copied into the callback keeps the object alive until
// then; a local variable would leave those references dangling.
void register_plot(CLI::App& app) {
  auto arguments = std::make_shared<PlotArguments>();
  CLI::App* command = app.add_subcommand(
      "plot", "Draw a run's results with gnuplot on one self-contained HTML page");
  command->add_option("--report", arguments->report, "The run's report (or printer) file")
      ->option_text("REPORT");
  command->add_option("--scores", arguments->scores, "The run's component-scores file")
      ->option_text("FILE");
  command
      ->add_option("--specimens", arguments->specimens,
                   "Specimens sidecar: labels, groups, group columns")
      ->option_text("CSV");
  command->add_option("--variables", arguments->variables, "Variables sidecar: their names")
      ->option_text("CSV");
  command
      ->add_option("-o,--output", arguments->page,
                   "The page (default: REPORT, or the angles FILE, as .html)")
      ->option_text("PAGE.html");
  // Binds to the choices inside the shared arguments, so they live as long as the callback does.
  add_page_options(*command, arguments->choices);
  command
      ->add_option("--angles", arguments->angles,
                   "VUZEDI's output file as a heat map of its angles, on a page of its own")
      ->option_text("FILE");
  // Added here and not in add_page_options, so another command that calls that function does not
  // get --bootstrap from it.
  command
      ->add_option("--bootstrap", arguments->choices.bootstrap,
                   "sizepca bootstrap's CSV: its intervals on the scree and the loadings")
      ->option_text("FILE");
  command
      ->add_option("--compare", arguments->compare,
                   "sizepca compare's CSV as heat maps of its angles, on a page of its own")
      ->option_text("FILE");
  command->footer(
      "Example:\n"
      "  sizepca plot --report crabs-shapepc.rep --scores crabs-scores.txt \\\n"
      "      --specimens ../crabs.specimens.csv --variables ../crabs.variables.csv \\\n"
      "      -o crabs.html\n"
      "writes crabs.html, which holds every figure as SVG, and beside it each figure's\n"
      "picture (.svg, or as --format says), data (.dat) and gnuplot script (.gp):\n"
      "gnuplot crabs-scores-2-3.gp draws the scatter of PC2 and PC3 again.\n"
      "More:\n"
      "  sizepca plot --report apes.rep --scores apes-scores.txt \\\n"
      "      --specimens apes.specimens.csv --colour species --shape sex\n"
      "colours the apes by species and gives each sex its symbol.\n"
      "  sizepca plot --angles angles.txt\n"
      "draws VUZEDI's listing angles.txt as a heat map on angles.html.\n"
      "  sizepca plot --report crabs.rep --scores crabs-scores.txt \\\n"
      "      --bootstrap crabs-bootstrap.csv\n"
      "draws the bootstrap's intervals on the scree and the loadings.\n"
      "  sizepca plot --compare apes-compare.csv\n"
      "draws each pair of groups' angles as a heat map on apes-compare.html.");
  // CLI11 calls this once the subcommand's options have been parsed and checked. Errors thrown by
  // run_plot leave through the parse call.
  command->callback([arguments] { run_plot(*arguments); });
}

}  // namespace sizepca
