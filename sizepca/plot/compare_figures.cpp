// The page of `sizepca compare`: heat maps of the angles and the groups' screes.
#include "sizepca/plot/compare_figures.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

#include "sizepca/plot/angles_figure.hpp"
#include "sizepca/plot/plot_text.hpp"
#include "sizepca/table/csv/csv_reader.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"

namespace plot {

namespace fs = std::filesystem;

namespace {

using sizepca::concat;

std::string where(const fs::path& file, std::size_t line) {
  return concat({file.string(), ":", std::to_string(line), ": "});
}

// The cell must be a number from its first character to its last. from_chars stops at the first
// character it can't use, so the test on ptr refuses "12.5x", and an empty cell fails through ec.
// The decimal mark is a point whatever the locale.
double decimal(std::string_view cell, const fs::path& file, std::size_t line) {
  double value = 0;
  const auto parsed = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  if (parsed.ec != std::errc() || parsed.ptr != cell.data() + cell.size()) {
    sizepca::fail(concat({where(file, line), "\"", cell, "\" is not a number"}));
  }
  return value;
}

// As strict as decimal, and it also refuses anything below 1: "3" passes, while "0", "-2", "3.0"
// and "+3" fail.
int whole(std::string_view cell, const fs::path& file, std::size_t line) {
  int value = 0;
  const auto parsed = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  if (parsed.ec != std::errc() || parsed.ptr != cell.data() + cell.size() || value < 1) {
    sizepca::fail(concat({where(file, line), "\"", cell, "\" is not a component number"}));
  }
  return value;
}

// The header's first cells must be these.
void check_header(const sizepca::CsvRecord& record, std::vector<std::string_view> header,
                  const fs::path& file) {
  // The size test comes first so that the loop never asks for a cell the record lacks. Further
  // columns after the expected ones are accepted.
  bool same = record.size() >= header.size();
  for (std::size_t i = 0; same && i < header.size(); ++i) same = record.cell(i) == header[i];
  if (!same) {
    std::string expected;
    for (std::string_view name : header)
      expected = concat({expected, expected.empty() ? "" : ",", name});
    sizepca::fail(concat({where(file, record.line()),
                          "not a table of sizepca compare: its header "
                          "must begin \"",
                          expected, "\""}));
  }
}

// One row of the angles table, held until the pair's K is known: component i of the first group
// against component j of the second.
struct Cell {
  int i, j;
  double degrees, p;
};

// Works in two passes. The first gathers the rows by pair of groups, and the second finds each
// pair's K and lays its cells out as a square matrix. The matrix can't be filled while reading,
// because its side depends on the largest component number among the pair's rows.
void read_angles(const fs::path& file, Comparison& comparison) {
  std::map<std::pair<std::string, std::string>, std::vector<Cell>> cells;
  // The map sorts its keys by name, so this list keeps the order in which pairs first appear in
  // the file. That order becomes the order of comparison.pairs and so numbers the figures.
  std::vector<std::pair<std::string, std::string>> order;
  bool at_header = true;
  // Taken from the header, which may have more than the six named columns; each later row must
  // then have just as many cells.
  std::size_t width = 0;
  sizepca::read_csv(file, ',', [&](const sizepca::CsvRecord& record) {
    if (at_header) {
      check_header(record,
                   {"group_a", "group_b", "component_a", "component_b", "angle", "p_random"}, file);
      width = record.size();
      at_header = false;
      return;
    }
    if (record.size() != width) {
      sizepca::fail(concat({where(file, record.line()), std::to_string(record.size()),
                            " cells where the header has ", std::to_string(width)}));
    }
    const std::pair<std::string, std::string> key{std::string(record.cell(0)),
                                                  std::string(record.cell(1))};
    // Inserts an empty list only for a new key, so the rows of one pair need not be adjacent. The
    // key is ordered: (a, b) and (b, a) are two pairs.
    auto [at, added] = cells.try_emplace(key);
    if (added) order.push_back(key);
    at->second.push_back({whole(record.cell(2), file, record.line()),
                          whole(record.cell(3), file, record.line()),
                          decimal(record.cell(4), file, record.line()),
                          decimal(record.cell(5), file, record.line())});
  });
  // The flag is still set only if no record arrived at all. A file with just a header passes here
  // and is refused at the end, when there are no pairs.
  if (at_header) sizepca::fail(file.string() + ": empty file: no header line");
  for (const auto& key : order) {
    const std::vector<Cell>& found = cells[key];
    GroupPair pair{key.first, key.second, 0, {}, {}};
    // K is the largest component number on either side, as the table doesn't state it.
    for (const Cell& cell : found) pair.components = std::max({pair.components, cell.i, cell.j});
    // Components run from 2 to K, so the side is K - 1: with K = 4 a pair needs 3 x 3 = 9 rows.
    const auto side = static_cast<std::size_t>(pair.components - 1);
    if (pair.components < 2 || found.size() != side * side) {
      sizepca::fail(concat({file.string(), ": the pair ", key.first, ", ", key.second,
                            " does not give every pair of components 2 to ",
                            std::to_string(pair.components)}));
    }
    pair.degrees.assign(side * side, 0);
    pair.p_random.assign(side * side, 1);
    for (const Cell& cell : found) {
      // Row by row, with component 2 at index 0. For K = 4, i = 3 and j = 4 this is 1 * 3 + 2 = 5.
      // pair_figure computes the same index, so the two must change together.
      const std::size_t at = static_cast<std::size_t>(cell.i - 2) * side + (cell.j - 2);
      pair.degrees[at] = cell.degrees;
      pair.p_random[at] = cell.p;
    }
    comparison.pairs.push_back(std::move(pair));
  }
  if (comparison.pairs.empty()) sizepca::fail(file.string() + ": holds no angles");
}

// The component column is not read: a value's place in its group's list gives its component, so
// the rows of a group must stand in order from component 1.
void read_eigenvalues(const fs::path& file, Comparison& comparison) {
  bool at_header = true;
  sizepca::read_csv(file, ',', [&](const sizepca::CsvRecord& record) {
    if (at_header) {
      check_header(record, {"group", "component", "eigenvalue", "percent"}, file);
      at_header = false;
      return;
    }
    if (record.size() != 4) {
      sizepca::fail(concat({where(file, record.line()), std::to_string(record.size()),
                            " cells where the header has 4"}));
    }
    const std::string group(record.cell(0));
    // A new entry begins whenever the name differs from the previous row's, so the rows of one
    // group have to be adjacent.
    if (comparison.groups.empty() || comparison.groups.back().group != group) {
      comparison.groups.push_back({group, {}});
    }
    comparison.groups.back().eigenvalues.push_back(decimal(record.cell(2), file, record.line()));
  });
  if (comparison.groups.empty()) sizepca::fail(file.string() + ": holds no eigenvalues");
}

// Rounds to one decimal and adds the star for a chance strictly below kMarkedChance: 12.34 with p
// = 0.01 gives "12.3*", with p = 0.05 "12.3".
std::string angle_label(double degrees, double p) {
  char text[24];
  std::snprintf(text, sizeof text, p < kMarkedChance ? "%.1f*" : "%.1f", degrees);
  return text;
}

}  // namespace

fs::path groups_eigenvalues_path(const fs::path& compare_csv) {
  std::string name = compare_csv.filename().string();
  // Only a lower-case ".csv" is cut: out/run.csv leads to out/run-groups-eigenvalues.csv, but
  // run.txt to run.txt-groups-eigenvalues.csv.
  if (name.ends_with(".csv")) name.resize(name.size() - 4);
  return compare_csv.parent_path() / concat({name, "-groups-eigenvalues.csv"});
}

// Both tables must be readable, since either reader fails on an empty one. The functions that draw
// and summarise rely on this, for instance on there being a first pair.
Comparison read_comparison(const fs::path& file) {
  Comparison comparison;
  comparison.file = file.string();
  read_angles(file, comparison);
  read_eigenvalues(groups_eigenvalues_path(file), comparison);
  return comparison;
}

Figure pair_figure(const Comparison& comparison, std::size_t index, const std::string& stem) {
  const GroupPair& pair = comparison.pairs[index];
  const int side = pair.components - 1;
  Figure figure;
  // Numbered from 1, so index 0 gives STEM-angles-1. The data file named in the script is built
  // from this same name.
  figure.name = concat({stem, "-angles-", std::to_string(index + 1)});
  figure.heading = concat({pair.first, " and ", pair.second});
  // Grows with the matrix above a minimum: K = 5 stays at 560 x 380, K = 10 gives 616 x 464.
  figure.width = std::max(560, 220 + 44 * side);
  figure.height = std::max(380, 140 + 36 * side);
  figure.data = concat({"# Angles in degrees between the components of ", comment_text(pair.first),
                        " (rows) and ", comment_text(pair.second), " (columns), from ",
                        comment_text(comparison.file),
                        "\n# component b\tcomponent a\tangle\tp_random\tlabel (* for P < 0.05)\n"});
  // The column component j is the outer loop and is written first, as x; the row component i is y.
  // The blank line after each j separates the scans of the grid for gnuplot.
  for (int j = 2; j <= pair.components; ++j) {
    for (int i = 2; i <= pair.components; ++i) {
      const std::size_t at = static_cast<std::size_t>(i - 2) * side + (j - 2);
      figure.data += concat({std::to_string(j), "\t", std::to_string(i), "\t",
                             number_text(pair.degrees[at]), "\t", number_text(pair.p_random[at]),
                             "\t", angle_label(pair.degrees[at], pair.p_random[at]), "\n"});
    }
    figure.data += '\n';
  }
  // Cells are one unit wide and centred on whole numbers, so the axes run from 1.5 to K + 0.5. The
  // y range is given from high to low, which puts component 2 in the top row as in a printed
  // matrix. Labels turn white on cells below 45 degrees and dark on the others.
  const std::string high = std::to_string(pair.components) + ".5";
  figure.body =
      concat({"data = ", gnuplot_quoted(figure.name + ".dat"),
              "\nset datafile separator tab\n"
              "set border lc rgb '#555555'\n"
              "set xrange [1.5:",
              high, "]\nset yrange [", high,
              ":1.5]\n"
              "set xtics 2, 1 nomirror scale 0\n"
              "set ytics 2, 1 nomirror scale 0\n"
              "set xlabel ",
              gnuplot_quoted("Component of " + pair.second), "\nset ylabel ",
              gnuplot_quoted("Component of " + pair.first), "\n", kAngleColourScale,
              "unset key\n"
              "plot data using 1:2:3 with image pixels, \\\n"
              "     data using 1:2:5:($3 < 45 ? 0xffffff : 0x1d2530) with labels font ',10' "
              "tc rgb variable\n"});
  figure.caption = concat(
      {"The angle in degrees between component i of ", pair.first, " (row i) and component j of ",
       pair.second,
       " (column j): 0 for the same direction, 90 for none in common. A * marks an angle that "
       "fewer than 5 % of directions drawn at random would come within (P < 0.05)."});
  return figure;
}

Figure group_scree_figure(const Comparison& comparison, const std::string& stem) {
  // The longest list sets the number of rows, as the groups may differ in how many eigenvalues
  // they have.
  std::size_t components = 0;
  for (const GroupEigenvalues& group : comparison.groups) {
    components = std::max(components, group.eigenvalues.size());
  }
  Figure figure;
  figure.name = stem + "-screes";
  figure.heading = "Each group's eigenvalues";
  // Allows 14 pixels for each bar: 12 components of 5 groups give 120 + 60 * 14 = 960.
  figure.width = std::max(720, 120 + static_cast<int>(components * comparison.groups.size()) * 14);
  figure.height = 440;
  figure.data =
      concat({"# The eigenvalues of each group's analysis, from ",
              comment_text(groups_eigenvalues_path(comparison.file).string()),
              "\n# The line under this one names the columns: the plot takes the groups' names "
              "from it.\ncomponent"});
  for (const GroupEigenvalues& group : comparison.groups) {
    figure.data += concat({"\t", data_field(group.group)});
  }
  figure.data += '\n';
  for (std::size_t k = 0; k < components; ++k) {
    figure.data += concat({"PC", std::to_string(k + 1)});
    for (const GroupEigenvalues& group : comparison.groups) {
      figure.data += '\t';
      // A group without this component gets an empty field. Its tab is still written, so the later
      // groups stay in their own columns.
      if (k < group.eigenvalues.size()) figure.data += number_text(group.eigenvalues[k]);
    }
    figure.data += '\n';
  }
  // Size (PC1) dwarfs the shape components: a log axis shows both.
  figure.body = concat({"data = ", gnuplot_quoted(figure.name + ".dat"),
                        "\nset datafile separator tab\n"
                        "set border 3 lc rgb '#555555'\n"
                        "set grid ytics lc rgb '#e6e6e6' lt 1\n"
                        "set style data histogram\n"
                        "set style histogram clustered gap 1\n"
                        "set style fill solid 1.0 noborder\n"
                        "set logscale y\n"
                        "set xtics nomirror scale 0\n"
                        "set ytics nomirror\n"
                        "set ylabel 'Eigenvalue (log scale)'\n"
                        "set key outside right top vertical\n"
                        "plot for [g = 2:",
                        std::to_string(comparison.groups.size() + 1),
                        "] data using g:xtic(1) title columnhead(g)\n"});
  figure.caption =
      concat({"The eigenvalue of each component in each group's own analysis and in "
              "that of all specimens together, side by side, on a log scale (the "
              "size component dwarfs the others)."});
  return figure;
}

std::vector<Figure> comparison_figures(const Comparison& comparison, const std::string& stem) {
  std::vector<Figure> figures;
  figures.push_back(group_scree_figure(comparison, stem));
  for (std::size_t p = 0; p < comparison.pairs.size(); ++p) {
    figures.push_back(pair_figure(comparison, p, stem));
  }
  return figures;
}

std::string comparison_title(const Comparison& comparison) {
  return concat({"Shape components of the groups compared: ", comparison.file});
}

// Needs at least one pair, because K is taken from the first; read_comparison refuses a table
// without any. Names from the files are escaped, as the result is HTML.
std::string comparison_summary(const Comparison& comparison) {
  std::string groups;
  for (const GroupEigenvalues& group : comparison.groups) {
    groups = concat({groups, groups.empty() ? "" : ", ", html_escaped(group.group)});
  }
  return concat({"<p class=\"summary\">", std::to_string(comparison.groups.size()), " analyses (",
                 groups, "); ", std::to_string(comparison.pairs.size()),
                 " pairs compared by the angles between their components 2 to ",
                 std::to_string(comparison.pairs.front().components), ". From ",
                 html_escaped(comparison.file), ".</p>\n"});
}

}  // namespace plot
