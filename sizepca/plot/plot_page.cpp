// Everything `sizepca plot` writes: the figures drawn by gnuplot with their data files and
// scripts, and the page that holds them, all put in place together once all are complete.
#include "sizepca/plot/plot_page.hpp"

#include "sizepca/plot/figure.hpp"
#include "sizepca/plot/gnuplot_runner.hpp"
#include "sizepca/plot/groups.hpp"
#include "sizepca/plot/inline_svg.hpp"
#include "sizepca/plot/loadings_figure.hpp"
#include "sizepca/plot/page.hpp"
#include "sizepca/plot/plot_error.hpp"
#include "sizepca/plot/scatter_figure.hpp"
#include "sizepca/plot/scree_figure.hpp"
#include "sizepca/plot/staging_folder.hpp"

namespace plot {
namespace {

std::string stem_of(const std::filesystem::path& page) {
  const std::string name = page.filename().string();
  constexpr std::string_view kHtml = ".html";
  if (name.size() > kHtml.size() && name.ends_with(kHtml)) {
    return name.substr(0, name.size() - kHtml.size());
  }
  return name;
}

void check_sizes(const PlotData& data) {
  const auto k = static_cast<std::size_t>(data.components);
  const auto r = static_cast<std::size_t>(data.rows);
  if (data.components < 1 || data.eigenvalues.size() != k || data.percents.size() != k ||
      data.cumulative.size() != k) {
    throw PlotError("the report holds no eigenvalues to plot");
  }
  if (data.scores.size() != r * k) {
    throw PlotError("the scores hold " + std::to_string(data.scores.size()) + " values, not " +
                    std::to_string(r * k));
  }
  if ((!data.labels.empty() && data.labels.size() != r) ||
      (!data.groups.empty() && data.groups.size() != r)) {
    throw PlotError("the specimens table does not hold one line per specimen");
  }
  if (data.variable_names.size() != static_cast<std::size_t>(data.columns)) {
    throw PlotError("the variables table does not hold one line per variable");
  }
}

std::vector<Figure> figures_of(const PlotData& data, const PlotOptions& options,
                               const std::string& stem, std::vector<std::string>& notes) {
  std::vector<Figure> figures;
  figures.push_back(scree_figure(data, stem));
  const auto groups = group_specimens(data.groups, data.rows);
  for (const auto& [x, y] : options.pairs) {
    figures.push_back(
        scatter_figure(data, groups, {x, y, options.label_points, options.ellipses}, stem));
  }
  if (options.pairs.empty()) {
    notes.push_back("No score scatter: it needs at least two components, and the report holds " +
                    std::to_string(data.components) + ".");
  }
  for (int k = 2; k <= data.components; ++k) {
    if (static_cast<std::size_t>(k) <= data.loadings.size()) {
      figures.push_back(loadings_figure(data, k, stem));
    } else {
      notes.push_back("No loadings for PC" + std::to_string(k) +
                      ": the report holds no table for it (answer C at the pauses of the run "
                      "to have every table printed).");
      break;
    }
  }
  return figures;
}

// Draws a figure in the staging folder: its data file and script under their own names, run
// there exactly as a user would run them; the page's SVG comes from that run or, for another
// format, from a second run of the same body.
PageFigure draw(const Figure& figure, FigureFormat format, const StagingFolder& staging,
                const std::string& id_prefix, std::vector<std::string>& written) {
  const std::string output = figure.name + "." + std::string(extension(format));
  staging.write(figure.name + ".dat", figure.data);
  staging.write(figure.name + ".gp", script_text(figure, format, output));
  run_gnuplot(staging.path(), figure.name + ".gp");
  std::string svg_name = output;
  if (format != FigureFormat::svg) {
    svg_name = figure.name + ".page.svg";
    const std::string page_script = figure.name + ".page.gp";
    staging.write(page_script, script_text(figure, FigureFormat::svg, svg_name));
    run_gnuplot(staging.path(), page_script);
    staging.remove(page_script);
  }
  PageFigure entry{&figure, inline_svg(staging.read(svg_name), id_prefix), {}};
  if (format != FigureFormat::svg) staging.remove(svg_name);
  entry.files = {output, figure.name + ".dat", figure.name + ".gp"};
  written.insert(written.end(), entry.files.begin(), entry.files.end());
  return entry;
}

}  // namespace

std::filesystem::path default_page_path(const std::filesystem::path& report) {
  std::filesystem::path page = report;
  page.replace_extension(".html");
  return page;
}

std::vector<std::string> write_plot_page(const PlotData& data, const PlotOptions& options,
                                         const std::filesystem::path& page) {
  check_sizes(data);
  const std::string stem = stem_of(page);
  const std::string page_name = page.filename().string();
  std::vector<std::string> notes;
  const std::vector<Figure> figures = figures_of(data, options, stem, notes);
  StagingFolder staging(page.parent_path(), page_name);
  std::vector<std::string> written;
  std::vector<PageFigure> entries;
  for (const Figure& figure : figures) {
    const std::string id_prefix = "figure" + std::to_string(entries.size() + 1) + "-";
    entries.push_back(draw(figure, options.format, staging, id_prefix, written));
  }
  staging.write(page_name, page_html(data, entries, notes));
  written.push_back(page_name);
  staging.commit(written);
  return written;
}

}  // namespace plot
