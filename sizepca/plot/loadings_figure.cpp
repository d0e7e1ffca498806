// The loadings of one component: a horizontal bar per variable, in the order of the variables;
// with many variables only the largest in absolute value.
#include "sizepca/plot/loadings_figure.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "sizepca/plot/plot_text.hpp"

namespace plot {
namespace {

// The variables shown: all of them, or the largest loadings in absolute value (the first of
// equal ones), back in the order of the variables.
std::vector<int> variables_shown(const std::vector<double>& loadings) {
  std::vector<int> order(loadings.size());
  std::iota(order.begin(), order.end(), 0);
  if (order.size() <= static_cast<std::size_t>(kMostLoadingsShown)) return order;
  // A stable sort settles ties at the cut: of two loadings equal in magnitude, say -0.5 for
  // variable 3 and 0.5 for variable 41, the earlier one stays ahead and takes the last place.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return std::fabs(loadings[static_cast<std::size_t>(a)]) >
           std::fabs(loadings[static_cast<std::size_t>(b)]);
  });
  order.resize(kMostLoadingsShown);
  std::sort(order.begin(), order.end());
  return order;
}

// Writes the table that loadings_body plots. The script picks columns 1 to 3 by number, so their
// order here must match it; the fourth is not plotted and gives the variable's place among all
// variables. With shown {0, 4} the rows get positions 1 and 2 but columns 1 and 5.
std::string loadings_data(const PlotData& data, int component, const std::vector<int>& shown) {
  // The component counts from 1 and is not checked here, so it must lie between 1 and
  // data.loadings.size().
  const auto& loadings = data.loadings[static_cast<std::size_t>(component - 1)];
  std::string text = "# Loadings on PC" + std::to_string(component) + " (" +
                     comment_text(component_role(data.method, component)) + ") from " +
                     comment_text(data.report_file) + "\n";
  text += "# position\tloading\tvariable\tcolumn\n";
  int position = 0;
  for (int variable : shown) {
    const auto at = static_cast<std::size_t>(variable);
    text += std::to_string(++position) + '\t' + number_text(loadings[at]) + '\t' +
            data_field(data.variable_names[at]) + '\t' + std::to_string(variable + 1) + '\n';
  }
  return text;
}

std::string loadings_body(const Figure& figure, const PlotData& data, int component,
                          std::size_t bars) {
  // Bars are centred on 1, 2 and so on, so the axis ends half a unit past the last one: 12 bars
  // give 12.5.
  const std::string low = std::to_string(bars) + ".5";
  // The y range runs from high to low, which puts position 1 at the top. Each bar is a box from 0
  // to its loading, reaching 0.35 to either side of its position, so neighbours stand 0.3 apart.
  // The offsets widen the x range, which gnuplot takes from the data, so that the longest bars
  // don't touch the frame.
  return "data = " + gnuplot_quoted(figure.name + ".dat") +
         "\n"
         "set datafile separator tab\n"
         "set border 3 lc rgb '#555555'\n"
         "set grid xtics lc rgb '#e6e6e6' lt 1\n"
         "set style fill solid 1.0 noborder\n"
         "set yrange [" +
         low +
         ":0.5]\n"
         "set offsets graph 0.08, graph 0.08, 0, 0\n"
         "set xzeroaxis\n"
         "set arrow from first 0, graph 0 to first 0, graph 1 nohead lc rgb '#555555'\n"
         "set ytics nomirror scale 0\n"
         "set xtics nomirror\n"
         "set xlabel " +
         gnuplot_quoted("Loading on " + axis_title(data, component)) +
         "\n"
         "unset key\n"
         "# Positive loadings steel blue, negative ones brown.\n"
         "plot data using 2:1:(0):2:($1 - 0.35):($1 + 0.35):($2 >= 0 ? 0x5b7fa6 : 0xc2703d):"
         "ytic(3) \\\n"
         "     with boxxyerror lc rgb variable notitle\n";
}

}  // namespace

Figure loadings_figure(const PlotData& data, int component, const std::string& stem) {
  const auto shown = variables_shown(data.loadings[static_cast<std::size_t>(component - 1)]);
  Figure figure;
  figure.name = stem + "-loadings-" + std::to_string(component);
  figure.heading = "Loadings on PC" + std::to_string(component) + " (" +
                   component_role(data.method, component) + ")";
  figure.caption = "The loading of each variable on " + axis_title(data, component) +
                   " (its "
                   "eigenvector element times the square root of the eigenvalue, so that it can "
                   "exceed 1 in magnitude), ";
  // Fewer shown than present means that variables_shown cut the list, and the caption has to say
  // so.
  if (shown.size() < data.loadings[static_cast<std::size_t>(component - 1)].size()) {
    figure.caption += "for the " + std::to_string(shown.size()) + " of the " +
                      std::to_string(data.columns) +
                      " variables with the largest loadings in absolute value, in the order "
                      "of the variables.";
  } else {
    figure.caption += "in the order of the variables.";
  }
  figure.data = loadings_data(data, component, shown);
  // Needs figure.name to be set already, because the script opens its data under that name plus
  // ".dat".
  figure.body = loadings_body(figure, data, component, shown.size());
  figure.width = 720;
  // Each bar adds 24 pixels to a fixed 110: 10 bars make 350, the most allowed, 40, make 1070.
  figure.height = 110 + 24 * static_cast<int>(shown.size());
  return figure;
}

}  // namespace plot
