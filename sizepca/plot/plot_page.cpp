// Everything `sizepca plot` writes: the figures drawn by gnuplot with their data files and
// scripts, and the page that holds them, all put in place together once all are complete.
#include "sizepca/plot/plot_page.hpp"

#include <string_view>
#include <utility>

#include "sizepca/plot/bootstrap_figures.hpp"
#include "sizepca/plot/compare_figures.hpp"
#include "sizepca/plot/figure.hpp"
#include "sizepca/plot/gnuplot_runner.hpp"
#include "sizepca/plot/groups.hpp"
#include "sizepca/plot/inline_svg.hpp"
#include "sizepca/plot/loadings_figure.hpp"
#include "sizepca/plot/loadings_heatmap.hpp"
#include "sizepca/plot/page.hpp"
#include "sizepca/plot/scatter_figure.hpp"
#include "sizepca/plot/scree_figure.hpp"
#include "sizepca/plot/work_folder.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/files/pending_outputs.hpp"

namespace plot {
namespace {

namespace fs = std::filesystem;

std::string stem_of(const fs::path& page) {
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
    sizepca::fail("the report holds no eigenvalues to plot");
  }
  if (data.scores.size() != r * k) {
    sizepca::fail("the scores hold " + std::to_string(data.scores.size()) + " values, not " +
                  std::to_string(r * k));
  }
  if ((!data.labels.empty() && data.labels.size() != r) ||
      (!data.groups.empty() && data.groups.size() != r)) {
    sizepca::fail("the specimens table does not hold one line per specimen");
  }
  if (data.variable_names.size() != static_cast<std::size_t>(data.columns)) {
    sizepca::fail("the variables table does not hold one line per variable");
  }
}

void add_loadings(const PlotData& data, const std::string& stem, std::vector<Figure>& figures,
                  std::vector<std::string>& notes) {
  const int tables = static_cast<int>(data.loadings.size());
  if (tables < data.components) {
    notes.push_back("No loadings from PC" + std::to_string(tables + 1) +
                    " on: the report holds no table for them (answer C at the pauses of the "
                    "run to have every table printed).");
  }
  if (tables == 0) return;
  if (data.components > kMostLoadingCharts) {
    figures.push_back(loadings_heatmap(data, stem));
    return;
  }
  for (int k = 1; k <= tables; ++k) figures.push_back(loadings_figure(data, k, stem));
}

std::vector<Figure> figures_of(const PlotData& data, const PlotOptions& options,
                               const std::string& stem, std::vector<std::string>& notes) {
  std::vector<Figure> figures;
  figures.push_back(scree_figure(data, options.scree, stem));
  const auto groups = group_specimens(data.groups, data.rows);
  for (const auto& [x, y] : options.pairs) {
    ScatterRequest request{x,
                           y,
                           options.labels,
                           options.ellipse,
                           options.colour,
                           options.shape,
                           options.biplot,
                           options.equal_axes};
    figures.push_back(scatter_figure(data, groups, request, stem));
  }
  if (options.pairs.empty()) {
    notes.push_back(data.components < 2
                        ? "No score scatter: it needs two components, and the report holds " +
                              std::to_string(data.components) + "."
                        : "No score scatter by default: every component from PC2 on was "
                          "reported as not positive or found again (name one with --pairs to "
                          "draw it all the same).");
  }
  add_loadings(data, stem, figures, notes);
  if (options.bootstrap) {
    for (Figure& figure : bootstrap_figures(data, *options.bootstrap, stem)) {
      figures.push_back(std::move(figure));
    }
  }
  return figures;
}

// The files of one figure as they are to appear beside the page, and its SVG for the page.
struct DrawnFigure {
  std::string picture;  // in the chosen format
  std::string svg;      // for the page
};

// The figure's data file and script go into the work folder under their own names and gnuplot
// runs the script there, exactly as a user would; for a format other than SVG a second script
// draws the page's SVG from the same body.
DrawnFigure draw(const Figure& figure, FigureFormat format, const WorkFolder& work) {
  const std::string output = figure.name + "." + std::string(extension(format));
  work.write(figure.name + ".dat", figure.data);
  work.write(figure.name + ".gp", script_text(figure, format, output));
  run_gnuplot(work.path(), figure.name + ".gp");
  DrawnFigure drawn{work.read(output), {}};
  // The page's copy gets the tooltips; the picture beside it stays as its script draws it.
  if (format == FigureFormat::svg) {
    drawn.svg =
        figure.tooltips.empty() ? drawn.picture : with_tooltips(drawn.picture, figure.tooltips);
    return drawn;
  }
  const std::string svg = figure.name + ".page.svg";
  work.write(figure.name + ".page.gp", script_text(figure, FigureFormat::svg, svg));
  run_gnuplot(work.path(), figure.name + ".page.gp");
  drawn.svg = work.read(svg);
  if (!figure.tooltips.empty()) drawn.svg = with_tooltips(drawn.svg, figure.tooltips);
  return drawn;
}

fs::path beside(const fs::path& page, const std::string& name) {
  return page.has_parent_path() ? page.parent_path() / name : fs::path(name);
}

// Each figure's picture, data file and script, in this order, then the page.
std::vector<fs::path> output_paths(const std::vector<Figure>& figures, FigureFormat format,
                                   const fs::path& page) {
  const std::string picture = sizepca::concat({".", extension(format)});
  std::vector<fs::path> outputs;
  for (const Figure& figure : figures) {
    for (const std::string& suffix : {picture, std::string(".dat"), std::string(".gp")}) {
      outputs.push_back(beside(page, figure.name + suffix));
    }
  }
  outputs.push_back(page);
  return outputs;
}

}  // namespace

fs::path default_page_path(const fs::path& report) {
  fs::path page = report;
  page.replace_extension(".html");
  return page;
}

namespace {

// Draws `figures` and writes them with the page that starts with `page_top`, as one set of
// pending outputs: every file complete under a temporary name first, renamed only when all are.
// Each figure's section goes to the page as soon as it is drawn, so that the page (which holds
// every picture) is never held whole.
std::vector<fs::path> write_figures(const std::vector<Figure>& figures, FigureFormat format,
                                    const fs::path& page, const std::vector<fs::path>& inputs,
                                    const std::string& page_top) {
  const std::vector<fs::path> outputs = output_paths(figures, format, page);
  // Every destination is checked before anything is drawn; the page's first, so that a folder
  // that cannot be written names the page, and the page is renamed last.
  sizepca::PendingOutputs pending(inputs);
  sizepca::AtomicFile& page_file = pending.add_last(page);
  // The figure files are named from the page's name and belong beside a file: a page written to
  // a device (/dev/null, /dev/stdout) or a FIFO gets none, so that nothing is written into /dev.
  // The page itself holds every figure.
  const bool beside_page = !page_file.is_device();
  std::vector<sizepca::AtomicFile*> files;
  if (beside_page) {
    for (std::size_t f = 0; f + 1 < outputs.size(); ++f) files.push_back(&pending.add(outputs[f]));
  } else {
    sizepca::warn(sizepca::concat(
        {page.string(), " is not a regular file: the figure files beside it are not written"}));
  }

  // A page on a device is written only once every figure is drawn, so that a figure that
  // cannot be drawn leaves nothing of it there.
  std::string held;
  const auto to_page = [&](std::string_view text) {
    if (beside_page) {
      page_file.write(text);
    } else {
      held += text;
    }
  };
  to_page(page_top);
  const WorkFolder work;
  for (std::size_t f = 0; f < figures.size(); ++f) {
    DrawnFigure drawn = draw(figures[f], format, work);
    std::vector<std::string> names;
    for (std::size_t n = 0; n < 3; ++n) names.push_back(outputs[3 * f + n].filename().string());
    if (beside_page) {
      files[3 * f]->write(drawn.picture);
      files[3 * f + 1]->write(figures[f].data);
      files[3 * f + 2]->write(script_text(figures[f], format, names[0]));
    }
    drawn.picture = std::string();
    // A scatter's titles are its points' tooltips, one per specimen.
    std::string svg = inline_svg(drawn.svg, "figure" + std::to_string(f + 1) + "-",
                                 figures[f].tooltips.empty() ? figures[f].heading : std::string());
    drawn.svg = std::string();
    to_page(figure_top(figures[f]));
    to_page(svg);
    svg = std::string();
    to_page(figure_bottom(figures[f], static_cast<int>(f + 1), names));
  }
  to_page(page_end());
  if (!beside_page) page_file.write(held);
  pending.commit();
  if (!beside_page) return {page};
  return outputs;
}

}  // namespace

std::vector<fs::path> write_plot_page(const PlotData& data, const PlotOptions& options,
                                      const fs::path& page, const std::vector<fs::path>& inputs) {
  check_sizes(data);
  std::vector<std::string> notes;
  const std::vector<Figure> figures = figures_of(data, options, stem_of(page), notes);
  return write_figures(figures, options.format, page, inputs, page_start(data, notes));
}

std::vector<fs::path> write_angles_page(const Angles& angles, FigureFormat format,
                                        const fs::path& page, const std::vector<fs::path>& inputs) {
  const std::vector<Figure> figures = {angles_figure(angles, stem_of(page))};
  return write_figures(figures, format, page, inputs, angles_page_start(angles));
}

std::vector<fs::path> write_compare_page(const Comparison& comparison, FigureFormat format,
                                         const fs::path& page,
                                         const std::vector<fs::path>& inputs) {
  const std::vector<Figure> figures = comparison_figures(comparison, stem_of(page));
  return write_figures(
      figures, format, page, inputs,
      figures_page_start(comparison_title(comparison), comparison_summary(comparison)));
}

}  // namespace plot
