// The bootstrap's intervals drawn over a run's results.
#include "sizepca/plot/bootstrap_figures.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <system_error>

#include "sizepca/plot/plot_text.hpp"
#include "sizepca/table/csv/csv_reader.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"

namespace plot {

namespace fs = std::filesystem;

namespace {

using sizepca::concat;

// With more variables than this, the largest loadings alone are drawn.
constexpr std::size_t kMostBars = 40;

std::string where(const fs::path& file, std::size_t line) {
  return concat({file.string(), ":", std::to_string(line), ": "});
}

// Succeeds only when the whole cell is a number, so an empty cell or "0.5x" fails. The caller
// decides whether that is an error: decimal() stops the reading, read_settings passes over the
// cell.
bool parse_decimal(std::string_view cell, double& value) {
  const auto parsed = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  return parsed.ec == std::errc() && parsed.ptr == cell.data() + cell.size();
}

double decimal(std::string_view cell, const fs::path& file, std::size_t line) {
  double value = 0;
  if (!parse_decimal(cell, value)) {
    sizepca::fail(concat({where(file, line), "\"", cell, "\" is not a number"}));
  }
  return value;
}

// The settings only enrich the captions, so an absent file is no error and leaves the marks as
// they were. Columns are found by header name, in whatever order they stand, and a number that
// cannot be read keeps the previous value.
void read_settings(const fs::path& file, BootstrapMarks& marks) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return;
  std::vector<std::string> header;
  sizepca::read_csv(file, ',', [&](const sizepca::CsvRecord& record) {
    // The header is stored at the first record; a header that is not empty marks the following
    // records as data.
    if (header.empty()) {
      for (std::size_t i = 0; i < record.size(); ++i) header.emplace_back(record.cell(i));
      return;
    }
    for (std::size_t i = 0; i < record.size() && i < header.size(); ++i) {
      double value = 0;
      const bool number = parse_decimal(record.cell(i), value);
      if (header[i] == "replicates" && number) marks.replicates = static_cast<int>(value);
      if (header[i] == "used" && number) marks.used = static_cast<int>(value);
      if (header[i] == "level" && number) marks.level = value;
      if (header[i] == "strata") marks.strata = std::string(record.cell(i));
    }
  });
}

// Relies on the caller having checked for seven cells. Cell 3 is the estimate, 5 and 6 the bounds;
// the standard error in cell 4 is not used. When either bound is empty, the mark keeps its
// estimate with `known` unset, and the figures then draw an interval of no length.
IntervalMark mark_of(const sizepca::CsvRecord& record, const fs::path& file) {
  IntervalMark mark;
  mark.estimate = decimal(record.cell(3), file, record.line());
  if (record.cell(5).empty() || record.cell(6).empty()) return mark;
  mark.lower = decimal(record.cell(5), file, record.line());
  mark.upper = decimal(record.cell(6), file, record.line());
  mark.known = true;
  return mark;
}

// The level is a fraction, so 0.95 is shown as 95; a level that is not positive leaves the
// percentage out of the text.
std::string level_text(const BootstrapMarks& marks) {
  if (marks.level <= 0) return "percentile intervals";
  return concat({number_text(marks.level * 100), " % percentile intervals"});
}

// "from 1000 bootstrap replicates (998 used; within the groups of sex)"
std::string replicates_text(const BootstrapMarks& marks) {
  // Without a replicate count the caption can only point to the file of intervals.
  if (marks.replicates <= 0) return concat({"from the bootstrap in ", marks.file});
  std::string text = concat({"from ", std::to_string(marks.replicates), " bootstrap replicates"});
  std::string details;
  // The used count appears only when some replicates were left out, and the semicolon only when
  // both details are present; with neither, the text has no parentheses.
  if (marks.used != marks.replicates) details = concat({std::to_string(marks.used), " used"});
  if (!marks.strata.empty()) {
    details = concat({details, details.empty() ? "" : "; ", "within the groups of ", marks.strata});
  }
  return details.empty() ? text : concat({text, " (", details, ")"});
}

// Shared by the captions of the scree and the loadings figures, which both append it after a
// semicolon and add the full stop themselves.
constexpr const char* kMatching =
    "components 2 to K of each replicate are matched one to one to the run's by the largest "
    "total |cosine| and reflected to point the same way";

// Takes one mark for each of the run's components, in the same order. The bar's height comes from
// the report and only the whisker's ends come from the bootstrap; check_estimates has compared the
// two before this is called.
Figure scree_with_whiskers(const PlotData& data, const BootstrapMarks& marks,
                           const std::string& stem) {
  Figure figure;
  figure.name = stem + "-bootstrap-scree";
  figure.heading = "Scree plot with bootstrap intervals";
  figure.width = 720;
  figure.height = 420;
  figure.data = concat({"# Eigenvalues of ", comment_text(data.report_file), " with the ",
                        comment_text(level_text(marks)), " of ", comment_text(marks.file),
                        "\n# component\teigenvalue\tlower\tupper\tname\n"});
  for (int k = 1; k <= data.components; ++k) {
    const IntervalMark& mark = marks.eigenvalues[static_cast<std::size_t>(k - 1)];
    const double eigenvalue = data.eigenvalues[static_cast<std::size_t>(k - 1)];
    // An unknown interval repeats the eigenvalue as both bounds, so the row keeps its five fields
    // and the whisker collapses to a point instead of breaking the plot.
    figure.data += concat({std::to_string(k), "\t", number_text(eigenvalue), "\t",
                           number_text(mark.known ? mark.lower : eigenvalue), "\t",
                           number_text(mark.known ? mark.upper : eigenvalue), "\tPC",
                           std::to_string(k), "\n"});
  }
  // The ".6" is glued to the component count: 5 components give the range 0.4 to 5.6, which leaves
  // room around the outer boxes, 0.6 wide and ending at 0.7 and 5.3. Field 5 supplies the tick
  // labels; fields 3 and 4 are the whisker's lower and upper ends.
  figure.body =
      concat({"data = ", gnuplot_quoted(figure.name + ".dat"),
              "\nset datafile separator tab\n"
              "set border 3 lc rgb '#555555'\n"
              "set grid ytics lc rgb '#e6e6e6' lt 1\n"
              "set style fill solid 1.0 border rgb '#4a5a6a'\n"
              "set boxwidth 0.6\n"
              "set xrange [0.4:",
              std::to_string(data.components),
              ".6]\n"
              "# Size dwarfs the shape components: a log axis shows every interval.\n"
              "set logscale y\n"
              "set xtics nomirror scale 0\n"
              "set ytics nomirror\n"
              "set ylabel 'Eigenvalue (log scale)'\n"
              "set key below horizontal\n"
              "plot data using 1:2:xtic(5) with boxes lc rgb '#a9b8c9' title "
              "'eigenvalue', \\\n"
              "     data using 1:2:3:4 with yerrorbars lc rgb '#222222' lw 1.5 pt 7 ps 0.5 "
              "title ",
              gnuplot_quoted(level_text(marks)), "\n"});
  figure.caption = concat({"The eigenvalue of each component (bars) with its ", level_text(marks),
                           " ", replicates_text(marks), " (whiskers); ", kMatching, "."});
  return figure;
}

// The variables drawn: all, or the kMostBars largest loadings, back in the variables' order.
std::vector<std::size_t> bars_shown(const std::vector<double>& loadings) {
  std::vector<std::size_t> order(loadings.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (order.size() <= kMostBars) return order;
  // A stable sort on absolute values keeps strong negative loadings and, among equal ones, prefers
  // the earlier variable.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::fabs(loadings[a]) > std::fabs(loadings[b]);
  });
  order.resize(kMostBars);
  // The survivors are indices, so sorting them as numbers brings back the variables' order.
  std::sort(order.begin(), order.end());
  return order;
}

// `component` counts from 1 and must have a table in data.loadings and in marks.loadings. Indices
// from bars_shown address the loadings, the marks and the variable names alike, so all three must
// list the variables in the same order.
Figure loadings_with_bars(const PlotData& data, const BootstrapMarks& marks, int component,
                          const std::string& stem) {
  const auto at = static_cast<std::size_t>(component - 1);
  const std::vector<double>& loadings = data.loadings[at];
  const std::vector<std::size_t> shown = bars_shown(loadings);
  Figure figure;
  figure.name = concat({stem, "-bootstrap-loadings-", std::to_string(component)});
  figure.heading = concat({"Loadings on PC", std::to_string(component), " (",
                           component_role(data.method, component), ") with bootstrap intervals"});
  figure.width = 720;
  // Each bar takes 22 pixels beside a fixed 110: 10 bars give 330, while 8 would give 286 and are
  // raised to 300.
  figure.height = std::max(300, 110 + 22 * static_cast<int>(shown.size()));
  figure.data =
      concat({"# Loadings on PC", std::to_string(component), " of ", comment_text(data.report_file),
              " with the ", comment_text(level_text(marks)), " of ", comment_text(marks.file),
              "\n# position\tloading\tlower\tupper\tvariable\n"});
  int position = 0;
  // The position is the bar's place in the figure, not the variable's number: if variables 0 and 4
  // are shown, they stand at 1 and 2. This keeps the axis free of gaps when loadings are left out.
  for (std::size_t i : shown) {
    const IntervalMark& mark = marks.loadings[at][i];
    figure.data += concat({std::to_string(++position), "\t", number_text(loadings[i]), "\t",
                           number_text(mark.known ? mark.lower : loadings[i]), "\t",
                           number_text(mark.known ? mark.upper : loadings[i]), "\t",
                           data_field(data.variable_names[i]), "\n"});
  }
  // The y range runs downwards so that the first variable is at the top. Each box spans from 0 to
  // the loading in x and 0.3 either side of its position in y, and the sign of field 2 chooses its
  // colour. The variable names in field 5 become the tick labels.
  figure.body =
      concat({"data = ", gnuplot_quoted(figure.name + ".dat"),
              "\nset datafile separator tab\n"
              "set border 3 lc rgb '#555555'\n"
              "set grid xtics lc rgb '#e6e6e6' lt 1\n"
              "set style fill solid 1.0 noborder\n"
              "set yrange [",
              std::to_string(shown.size()),
              ".5:0.5]\n"
              "set offsets graph 0.08, graph 0.08, 0, 0\n"
              "set arrow from first 0, graph 0 to first 0, graph 1 nohead lc rgb '#555555'\n"
              "set ytics nomirror scale 0\n"
              "set xtics nomirror\n"
              "set xlabel ",
              gnuplot_quoted("Loading on " + axis_title(data, component)),
              "\n"
              "unset key\n"
              "# Positive loadings steel blue, negative ones brown; the interval as a bar across.\n"
              "plot data using 2:1:(0):2:($1 - 0.3):($1 + 0.3):($2 >= 0 ? 0x5b7fa6 : 0xc2703d):"
              "ytic(5) \\\n"
              "     with boxxyerror lc rgb variable, \\\n"
              "     data using 2:1:3:4 with xerrorbars lc rgb '#222222' lw 1.5 pt 7 ps 0.5\n"});
  figure.caption =
      concat({"The loading of each variable on ", axis_title(data, component), " with its ",
              level_text(marks), " ", replicates_text(marks), "; ", kMatching, "."});
  // Tells the reader that the figure is a selection; with every loading drawn, the sentence is
  // left out.
  if (shown.size() < loadings.size()) {
    figure.caption += concat({" The ", std::to_string(shown.size()), " largest of the ",
                              std::to_string(loadings.size()), " loadings in absolute value."});
  }
  return figure;
}

}  // namespace

// "run.csv" leads to "run-settings.csv" in the same folder. A name without that ending is kept
// whole, so "run.txt" leads to "run.txt-settings.csv".
fs::path bootstrap_settings_path(const fs::path& bootstrap_csv) {
  std::string name = bootstrap_csv.filename().string();
  if (name.ends_with(".csv")) name.resize(name.size() - 4);
  return bootstrap_csv.parent_path() / concat({name, "-settings.csv"});
}

// Sizes the marks from the report's components and columns, then fills them from the table, so a
// table of another shape is refused rather than fitted. Rows may come in any order of components,
// but the loadings within a component must follow the report's order of variables.
BootstrapMarks read_bootstrap_marks(const fs::path& file, int components, int columns) {
  BootstrapMarks marks;
  marks.file = file.string();
  const auto k = static_cast<std::size_t>(components);
  const auto c = static_cast<std::size_t>(columns);
  marks.eigenvalues.resize(k);
  marks.loadings.assign(k, std::vector<IntervalMark>(c));
  std::vector<bool> seen_eigenvalue(k, false);
  std::size_t seen_loadings = 0;
  // The next free variable slot of each component. Loadings are placed by order of appearance; the
  // name in the "variable" cell is not compared.
  std::vector<std::size_t> next_variable(k, 0);
  bool at_header = true;
  sizepca::read_csv(file, ',', [&](const sizepca::CsvRecord& record) {
    if (at_header) {
      at_header = false;
      const std::vector<std::string_view> header = {"quantity", "component", "variable", "estimate",
                                                    "se",       "lower",     "upper"};
      bool same = record.size() == header.size();
      // The size is compared first, and the loop ends at the first difference, so no cell beyond
      // the record is read.
      for (std::size_t i = 0; same && i < header.size(); ++i) same = record.cell(i) == header[i];
      if (!same) {
        sizepca::fail(concat({where(file, record.line()),
                              "not a table of sizepca bootstrap: its header must be "
                              "\"quantity,component,variable,estimate,se,lower,upper\""}));
      }
      return;
    }
    // mark_of reads up to cell 6, so a shorter record must be stopped here.
    if (record.size() != 7) {
      sizepca::fail(concat({where(file, record.line()), std::to_string(record.size()),
                            " cells where the header has 7"}));
    }
    const std::string_view quantity = record.cell(0);
    // Rows of other quantities are passed over and do not count towards completeness.
    if (quantity != "eigenvalue" && quantity != "loading") return;
    double number = 0;
    // The number is read as a decimal and must then be whole, so "2.5" is refused, as is anything
    // below 1, which would have no slot.
    if (!parse_decimal(record.cell(1), number) || number < 1 || number != std::floor(number)) {
      sizepca::fail(concat(
          {where(file, record.line()), "\"", record.cell(1), "\" is not a component number"}));
    }
    // Component 2 is stored at index 1.
    const auto at = static_cast<std::size_t>(number) - 1;
    if (at >= k) {
      sizepca::fail(concat({where(file, record.line()), "component ", record.cell(1),
                            " where the report has ", std::to_string(components),
                            ": the intervals are of another run"}));
    }
    if (quantity == "eigenvalue") {
      marks.eigenvalues[at] = mark_of(record, file);
      seen_eigenvalue[at] = true;
      return;
    }
    // Checked before the write, since the slot after the last variable would lie outside the
    // vector.
    if (next_variable[at] >= c) {
      sizepca::fail(concat({where(file, record.line()), "more loadings of component ",
                            record.cell(1), " than the report's ", std::to_string(columns),
                            " variables: the intervals are of another run"}));
    }
    marks.loadings[at][next_variable[at]++] = mark_of(record, file);
    ++seen_loadings;
  });
  if (at_header) sizepca::fail(file.string() + ": empty file: no header line");
  // No component can take more than c loadings, so a total of k * c means that each one is full:
  // with 3 components of 5 variables, 15 loadings can only be 5 each. Eigenvalues are flagged
  // rather than counted, so a repeated one cannot stand in for an absent one.
  if (std::count(seen_eigenvalue.begin(), seen_eigenvalue.end(), true) != static_cast<long>(k) ||
      seen_loadings != k * c) {
    sizepca::fail(concat({file.string(), ": does not hold the eigenvalues and loadings of all ",
                          std::to_string(components), " components of ", std::to_string(columns),
                          " variables: the intervals are of another run"}));
  }
  // Read last, once the table itself has been accepted.
  read_settings(bootstrap_settings_path(file), marks);
  return marks;
}

namespace {

// The CSV's estimates are the run's own values: another run's intervals (or a run whose vectors
// point the other way) would be drawn around the wrong bars.
void check_estimates(const PlotData& data, const BootstrapMarks& marks) {
  // The tolerance is relative with a small absolute part for eigenvalues near zero: a reported 100
  // allows a difference of about 0.001.
  for (std::size_t k = 0; k < marks.eigenvalues.size(); ++k) {
    const double reported = data.eigenvalues[k];
    if (std::fabs(marks.eigenvalues[k].estimate - reported) <= 1e-5 * std::fabs(reported) + 1e-7) {
      continue;
    }
    sizepca::fail(
        concat({marks.file, ": eigenvalue ", std::to_string(k + 1), " is ",
                number_text(marks.eigenvalues[k].estimate), " where ", data.report_file,
                " reports ", number_text(reported), ": the intervals are of another run"}));
  }
  // Stops at the shorter of the two lists, because the report may hold fewer loading tables than
  // components. The limit of 1e-5 is well above the 5e-7 that rounding to six decimals can cause,
  // yet a loading of 0.3 with its sign turned differs by 0.6 and is refused.
  for (std::size_t k = 0; k < data.loadings.size() && k < marks.loadings.size(); ++k) {
    for (std::size_t i = 0; i < data.loadings[k].size(); ++i) {
      // The report prints loadings with six decimals.
      if (std::fabs(marks.loadings[k][i].estimate - data.loadings[k][i]) <= 1e-5) continue;
      sizepca::fail(concat(
          {marks.file, ": the loading of ", data.variable_names[i], " on PC", std::to_string(k + 1),
           " is ", number_text(marks.loadings[k][i].estimate), " where ", data.report_file,
           " reports ", number_text(data.loadings[k][i]), ": the intervals are of another run"}));
    }
  }
}

}  // namespace

// The estimates are checked before any figure is built, so a mismatch yields no figures at all.
// The scree figure comes first, then one of loadings for each component from 2 on.
std::vector<Figure> bootstrap_figures(const PlotData& data, const BootstrapMarks& marks,
                                      const std::string& stem) {
  check_estimates(data, marks);
  std::vector<Figure> figures;
  figures.push_back(scree_with_whiskers(data, marks, stem));
  const int tables = static_cast<int>(data.loadings.size());
  // Bounded by the loading tables as well as the components: 5 components with 3 tables give
  // figures for 2 and 3. A run with one component gets the scree figure alone.
  for (int k = 2; k <= std::min(data.components, tables); ++k) {
    figures.push_back(loadings_with_bars(data, marks, k, stem));
  }
  return figures;
}

}  // namespace plot
