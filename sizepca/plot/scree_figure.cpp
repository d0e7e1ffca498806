// The scree plot: the eigenvalue of each of the first components as a bar with its percentage
// of variance, the broken-stick expectation as a second line, and the cumulative percentage as a
// line on an axis of its own.
#include "sizepca/plot/scree_figure.hpp"

#include <algorithm>
#include <cmath>

#include "sizepca/plot/plot_text.hpp"

namespace plot {
namespace {

// Past this many bars a horizontal percentage is wider than its bar: the labels stand upright.
constexpr int kMostLevelLabels = 10;

// The text under a bar: "PC5", with a mark for a root that is not positive or found again.
std::string tic_text(const PlotData& data, int k) {
  // Components are counted from 1 and the vectors from 0. A flag list that is empty or shorter
  // than k counts as "no mark", and a component can carry both marks, as in "PC5*+".
  const auto at = static_cast<std::size_t>(k - 1);
  std::string text = "PC" + std::to_string(k);
  if (at < data.not_positive.size() && data.not_positive[at]) text += "*";
  if (at < data.found_again.size() && data.found_again[at]) text += "+";
  return text;
}

// The eigenvalue that stands for all of the variance: the first component's eigenvalue over its
// share, so that the broken stick is drawn in the bars' units.
double total_variance(const PlotData& data) {
  // The negated test also catches a NaN share, which "<= 0" would let through to the division.
  // With a total of 0 the broken-stick eigenvalues in the data file all become 0.
  if (data.percents.empty() || !(data.percents[0] > 0)) return 0;
  // A first eigenvalue of 3.2 that takes 40 % of the variance gives a total of 8.
  return data.eigenvalues[0] * 100 / data.percents[0];
}

// Writes the header and one row per bar. The column order is a contract with the plot commands in
// scree_body, which pick columns by number: 2 for the bars, 4 for the cumulative line, 5 for the
// tic text, 6 for the bar label and 8 for the broken stick. A column inserted in between must be
// followed there.
std::string scree_data(const PlotData& data, int shown) {
  const std::vector<double> stick = broken_stick_percents(data.columns, shown);
  const double total = total_variance(data);
  std::string text = "# Eigenvalues of the first " + std::to_string(shown) + " of the " +
                     std::to_string(data.components) + " components extracted, from " +
                     comment_text(data.report_file) + "\n";
  text +=
      "# component\teigenvalue\tpercent\tcumulative percent\tname\tbar label\tbroken-stick "
      "percent\tbroken-stick eigenvalue\n";
  for (int k = 1; k <= shown; ++k) {
    // Unlike the flags in tic_text, the eigenvalues, percentages and cumulative values are read
    // without a bounds test, so each must hold at least `shown` entries.
    const auto at = static_cast<std::size_t>(k - 1);
    const double percent = data.percents[at];
    // A share of 0.8 gets an empty label and one of 1.0 gets its text. The empty label is still
    // written as a field, so the broken-stick columns after it keep their numbers.
    const std::string label =
        percent >= kSmallestLabelledPercent ? percent_text(percent) + " %" : "";
    text += std::to_string(k) + '\t' + number_text(data.eigenvalues[at]) + '\t' +
            number_text(percent) + '\t' + number_text(data.cumulative[at]) + '\t' +
            data_field(tic_text(data, k)) + '\t' + data_field(label) + '\t' +
            number_text(stick[at]) + '\t' + number_text(stick[at] * total / 100) + '\n';
  }
  return text;
}

// The cumulative axis reaches the largest cumulative value shown, 100 at least, rounded up to
// the next ten.
double cumulative_top(const PlotData& data, int shown) {
  // Takes the maximum over all the bars shown, with 100 as the floor. A largest value of 103.2
  // gives ceil(10.32) * 10 = 110, while exactly 100 stays 100.
  double top = 100;
  for (int k = 0; k < shown; ++k) top = std::max(top, data.cumulative[static_cast<std::size_t>(k)]);
  return std::ceil(top / 10) * 10;
}

// Needs figure.name to be set already, because the script opens its data file by that name. The
// result is gnuplot text in which settings come before the plot command that uses them.
std::string scree_body(const Figure& figure, const PlotData& data, int shown) {
  // Bars are centred on whole numbers and 0.6 wide, so an axis from 0.4 to `shown` + 0.6 leaves
  // the same margin at both ends: ten bars give [0.4:10.6], and the first bar covers 0.7 to 1.3.
  const std::string last = std::to_string(shown) + ".6";
  const double top = cumulative_top(data, shown);
  // Decides two things together: the rotation of the percentages and the free space above the
  // bars, which doubles from 0.1 to 0.2 of the graph because upright text is taller.
  const bool upright = shown > kMostLevelLabels;
  // Keeps the right axis readable when percentages add up far beyond 100: a top of 240 gets five
  // tics at steps of 50 instead of thirteen at steps of 20. The axis itself runs 5 % past the top,
  // so a point at 100 lies below the border at 105.
  const std::string step = top > 200 ? "50" : "20";
  std::string body =
      "data = " + gnuplot_quoted(figure.name + ".dat") +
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
      "set offsets 0, 0, graph " +
      std::string(upright ? "0.2" : "0.1") +
      ", 0\n"
      "set y2range [0:" +
      number_text(top * 1.05) + "]\nset y2tics 0, " + step + ", " + number_text(top) +
      " nomirror\n"
      "set xtics nomirror scale 0" +
      (shown > 12 ? " rotate by -45" : "") +
      "\n"
      "set ytics nomirror\n"
      "set ylabel 'Eigenvalue'\n"
      "set y2label 'Cumulative % of variance'\n"
      "set key below horizontal\n"
      "# The percentages stand on white, clear of the lines behind them.\n"
      "set style textbox opaque noborder margins 1, 1\n"
      "plot data using 1:2:xtic(5) with boxes lc rgb '#a9b8c9' title 'eigenvalue', \\\n"
      "     data using 1:8 with linespoints lw 1.5 dt 2 pt 6 ps 0.8 lc rgb '#d55e00' \\\n"
      "          title 'broken-stick expectation', \\\n"
      "     data using 1:4 axes x1y2 with linespoints lw 2 pt 7 ps 0.8 lc rgb '#333333' \\\n"
      "          title 'cumulative % of variance', \\\n";
  // The percentages last, above the lines.
  body +=
      upright
          ? "     data using 1:2:6 with labels boxed rotate left offset 0,0.5 font ',10' notitle\n"
          : "     data using 1:2:6 with labels boxed offset 0,0.8 notitle\n";
  return body;
}

std::string scree_caption(const PlotData& data, int shown) {
  std::string text = "The eigenvalue of ";
  text += shown == data.components
              ? "each of the " + std::to_string(shown) + " components extracted"
              : "the first " + std::to_string(shown) + " of the " +
                    std::to_string(data.components) +
                    " components extracted (the table lists them all)";
  text +=
      " (bars, left axis), each bar with its percentage of the variance (left out below 1 %). "
      "The dashed line is the broken-stick expectation, what component j would take of the "
      "total if the variance were split at random: (1 / C) times the sum of 1 / i for i = j to "
      "C, here with C = " +
      std::to_string(data.columns) +
      ", drawn in the bars' units; a bar above it stands out from chance. The solid line is "
      "the cumulative percentage (right axis).";
  if (data.method == Method::gencomp) {
    text +=
        " GENCOMP's components after the first are orthogonal to each other but not to the "
        "size component, so the variance they account for overlaps with its variance and the "
        "percentages can add up to more than 100.";
  }
  // Looks at the same flags, with the same bounds tests, as tic_text, and at the shown components
  // alone. A mark is therefore explained exactly when some bar carries it.
  bool any_not_positive = false, any_found_again = false;
  for (int k = 1; k <= shown; ++k) {
    const auto at = static_cast<std::size_t>(k - 1);
    any_not_positive = any_not_positive || (at < data.not_positive.size() && data.not_positive[at]);
    any_found_again = any_found_again || (at < data.found_again.size() && data.found_again[at]);
  }
  if (any_not_positive) {
    text += " * marks a component whose root was reported as 1E-08: not positive.";
  }
  if (any_found_again) {
    text +=
        " + marks a component whose root repeated an earlier one and was found again "
        "orthogonal to the earlier roots.";
  }
  return text;
}

}  // namespace

// With C = 3 the shares are 61.1, 27.8 and 11.1, which add up to 100. For a j beyond C the inner
// loop does not run and the share is 0.
std::vector<double> broken_stick_percents(int variables, int shown) {
  std::vector<double> percents;
  for (int j = 1; j <= shown; ++j) {
    double sum = 0;
    // Runs from the smallest term to the largest, which loses less to rounding than the other way
    // round.
    for (int i = variables; i >= j; --i) sum += 1.0 / i;
    percents.push_back(variables > 0 ? 100 * sum / variables : 0);
  }
  return percents;
}

Figure scree_figure(const PlotData& data, int shown, const std::string& stem) {
  // std::clamp needs its lower bound not to exceed its upper one, so data must have at least one
  // component. A request for 10 of 4 components becomes 4, and 0 becomes 1; the caption, data and
  // body all use this clamped number.
  shown = std::clamp(shown, 1, data.components);
  Figure figure;
  figure.name = stem + "-scree";
  figure.heading = "Scree plot";
  figure.caption = scree_caption(data, shown);
  figure.data = scree_data(data, shown);
  figure.body = scree_body(figure, data, shown);
  figure.width = 720;
  figure.height = 420;
  return figure;
}

}  // namespace plot
