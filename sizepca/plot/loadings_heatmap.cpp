// The loadings of many components at once: a heat map of variables (rows, in table order) by
// components (columns), diverging colours centred on 0, the value in each cell where it fits.
#include "sizepca/plot/loadings_heatmap.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

#include "sizepca/plot/loadings_figure.hpp"
#include "sizepca/plot/plot_text.hpp"

namespace plot {
namespace {

// A cell this wide in pixels holds its value ("-0.93") in 9 px lettering.
constexpr int kCellWithValue = 38;
// Pixels that each variable shown adds to the figure's height.
constexpr int kCellHeight = 18;
// The room left of the cells for the variables' names, and right of them for the colour box.
constexpr int kLeftRoom = 170;
constexpr int kRightRoom = 130;

// Ranks a variable by its strongest loading over the components. A NaN loading never replaces the
// running maximum, because std::max keeps its first argument when the comparison is false.
double largest_of(const PlotData& data, int variable) {
  double largest = 0;
  for (const auto& component : data.loadings) {
    largest = std::max(largest, std::fabs(component[static_cast<std::size_t>(variable)]));
  }
  return largest;
}

// All variables, or those with the largest loading in absolute value on any component (the
// first of equal ones), back in table order.
std::vector<int> variables_shown(const PlotData& data) {
  // The indices come from data.columns, so each component's loadings must hold at least that many
  // values.
  std::vector<int> order(static_cast<std::size_t>(data.columns));
  std::iota(order.begin(), order.end(), 0);
  if (order.size() <= static_cast<std::size_t>(kMostLoadingsShown)) return order;
  // Each comparison scans both variables over all components. A variable with 0.1 and -0.9 ranks
  // by 0.9, ahead of one with 0.6 and 0.7.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return largest_of(data, a) > largest_of(data, b); });
  order.resize(kMostLoadingsShown);
  std::sort(order.begin(), order.end());
  return order;
}

// Text for one cell. Rounding keeps the sign, so -0.004 becomes "-0.00"; snprintf cuts a longer
// number at 15 characters instead of running past the buffer.
std::string value_text(double value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Writes one block per component with a line per variable shown. heatmap_body reads the columns by
// number: 1 and 2 place the cell, 3 colours it, 4 is its lettering and 5 its row label, so a
// change of order here must be made there too. Column 2 is the row in the picture, column 6 the
// variable's place in the table.
std::string heatmap_data(const PlotData& data, const std::vector<int>& shown) {
  std::string text = "# Loadings of " + std::to_string(shown.size()) + " variables on PC1 to PC" +
                     std::to_string(data.loadings.size()) + " from " +
                     comment_text(data.report_file) + "\n";
  text += "# component\trow\tloading\tvalue shown\tvariable\tcolumn\n";
  for (std::size_t k = 0; k < data.loadings.size(); ++k) {
    for (std::size_t r = 0; r < shown.size(); ++r) {
      const auto variable = static_cast<std::size_t>(shown[r]);
      const double loading = data.loadings[k][variable];
      text += std::to_string(k + 1) + '\t' + std::to_string(r + 1) + '\t' + number_text(loading) +
              '\t' + data_field(value_text(loading)) + '\t' +
              data_field(data.variable_names[variable]) + '\t' + std::to_string(variable + 1) +
              '\n';
    }
    text += '\n';  // gnuplot's image needs a blank line between its scans
  }
  return text;
}

// The limit of the colour scale. Since variables_shown keeps the strongest variables, this is also
// the largest loading of the whole table.
double largest_loading(const PlotData& data, const std::vector<int>& shown) {
  double largest = 0;
  for (int variable : shown) largest = std::max(largest, largest_of(data, variable));
  // With all loadings 0 the scale would run from 0 to 0, so 1 stands in to give it a width.
  return largest > 0 ? largest : 1;
}

std::string heatmap_body(const Figure& figure, const PlotData& data, const std::vector<int>& shown,
                         bool values) {
  const int components = static_cast<int>(data.loadings.size());
  // Used for both ends of the colour range, with a minus sign put before it for the lower one, so
  // it must be positive. The equal ends are what puts the palette's middle colour at a loading of
  // 0.
  const std::string range = number_text(largest_loading(data, shown));
  // Cells are centred on whole numbers, so both axes reach half a unit past them: 8 components
  // span 0.5 to 8.5. The y range is reversed to put row 1 at the top. Beyond 14 components the PC
  // labels are turned so that they don't run into each other.
  std::string body =
      "data = " + gnuplot_quoted(figure.name + ".dat") +
      "\n"
      "set datafile separator tab\n"
      "set border lc rgb '#555555'\n"
      "set xrange [0.5:" +
      std::to_string(components) + ".5]\nset yrange [" + std::to_string(shown.size()) +
      ".5:0.5]\n"
      "set xtics 1, 1 nomirror scale 0 out" +
      (components > 14 ? " rotate by -60" : "") +
      "\n"
      "set format x 'PC%.0f'\n"
      "set ytics nomirror scale 0\n"
      "# Brown for negative loadings, blue for positive ones, white at 0, symmetric about 0.\n"
      "set palette defined (-1 '#8c510a', -0.5 '#d8b365', 0 '#f7f7f7', 0.5 '#5ab4ac', "
      "1 '#01665e')\n"
      "set cbrange [-" +
      range + ":" + range +
      "]\n"
      "set cblabel 'Loading'\n"
      "unset key\n"
      "plot data using 1:2:3:ytic(5) with image pixels";
  // The lettering is a second plot from the same file, drawn after the image so that it lies on
  // top of the cells.
  if (values) {
    body += ", \\\n     data using 1:2:4 with labels font ',9' tc rgb '#1d2530'";
  }
  return body + "\n";
}

}  // namespace

Figure loadings_heatmap(const PlotData& data, const std::string& stem) {
  const std::vector<int> shown = variables_shown(data);
  const int components = static_cast<int>(data.loadings.size());
  Figure figure;
  figure.name = stem + "-loadings";
  figure.heading = "Loadings on PC1 to PC" + std::to_string(components);
  // Cells are at least 24 pixels wide; up to 17 components the minimum of 720 applies and makes
  // them wider.
  figure.width = std::max(720, kLeftRoom + kRightRoom + components * 24);
  // Integer division by the number of components, so data.loadings must not be empty. At the
  // minimum width 420 pixels are left for cells: 11 components get 38 each and show their values,
  // 12 get 35 and do not.
  const bool values = (figure.width - kLeftRoom - kRightRoom) / components >= kCellWithValue;
  // The 40 variables shown at most make a height of 840.
  figure.height = 120 + kCellHeight * static_cast<int>(shown.size());
  figure.caption =
      "The loading of each variable on each component: its eigenvector element times the "
      "square root of the component's eigenvalue, so that it can exceed 1 in magnitude. Blue "
      "cells are positive, brown ones negative, white is 0; the scale is symmetric about 0.";
  figure.caption += values ? " Each cell shows its value to two decimals."
                           : " The cells are too narrow for their values: the data file beside "
                             "the page holds them.";
  if (shown.size() < static_cast<std::size_t>(data.columns)) {
    figure.caption += " The " + std::to_string(shown.size()) + " of the " +
                      std::to_string(data.columns) +
                      " variables with the largest loadings in absolute value are shown, in "
                      "table order.";
  } else {
    figure.caption += " Variables in table order.";
  }
  figure.data = heatmap_data(data, shown);
  figure.body = heatmap_body(figure, data, shown, values);
  return figure;
}

}  // namespace plot
