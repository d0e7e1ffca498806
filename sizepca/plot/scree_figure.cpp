// The scree plot: the eigenvalue of each extracted component as a bar, its percentage of variance
// on the bar, and the cumulative percentage as a line on an axis of its own.
#include "sizepca/plot/scree_figure.hpp"

#include "sizepca/plot/plot_text.hpp"

namespace plot {
namespace {

std::string scree_data(const PlotData& data) {
  std::string text =
      "# Eigenvalues of the components extracted, from " + comment_text(data.report_file) + "\n";
  text += "# component\teigenvalue\tpercent\tcumulative percent\tname\tbar label\n";
  for (int k = 1; k <= data.components; ++k) {
    const auto at = static_cast<std::size_t>(k - 1);
    text += std::to_string(k) + '\t' + number_text(data.eigenvalues[at]) + '\t' +
            number_text(data.percents[at]) + '\t' + number_text(data.cumulative[at]) + "\tPC" +
            std::to_string(k) + '\t' + percent_text(data.percents[at]) + " %\n";
  }
  return text;
}

std::string scree_body(const Figure& figure, int components) {
  const std::string last = std::to_string(components) + ".6";
  return "data = " + gnuplot_quoted(figure.name + ".dat") +
         "\n"
         "set datafile separator tab\n"
         "set border 11 lc rgb '#555555'\n"
         "set grid ytics lc rgb '#e6e6e6' lt 1\n"
         "set style fill solid 1.0 border rgb '#4a5a6a'\n"
         "set boxwidth 0.6\n"
         "set xrange [0.4:" +
         last +
         "]\n"
         "set yrange [0:*]\n"
         "set offsets 0, 0, graph 0.1, 0\n"
         "set y2range [0:105]\n"
         "set xtics nomirror scale 0\n"
         "set ytics nomirror\n"
         "set y2tics 0, 20, 100 nomirror\n"
         "set ylabel 'Eigenvalue'\n"
         "set y2label 'Cumulative % of variance'\n"
         "set key below horizontal\n"
         "plot data using 1:2:xtic(5) with boxes lc rgb '#a9b8c9' title 'eigenvalue', \\\n"
         "     data using 1:2:6 with labels offset 0,0.8 notitle, \\\n"
         "     data using 1:4 axes x1y2 with linespoints lw 2 pt 7 ps 0.8 lc rgb '#333333' \\\n"
         "          title 'cumulative % of variance'\n";
}

}  // namespace

Figure scree_figure(const PlotData& data, const std::string& stem) {
  Figure figure;
  figure.name = stem + "-scree";
  figure.heading = "Scree plot";
  figure.caption = "The eigenvalue of each of the " + std::to_string(data.components) +
                   " components extracted (bars, left axis), each bar with its percentage of "
                   "the variance; the line is the cumulative percentage (right axis).";
  figure.data = scree_data(data);
  figure.body = scree_body(figure, data.components);
  figure.width = 720;
  figure.height = 420;
  return figure;
}

}  // namespace plot
