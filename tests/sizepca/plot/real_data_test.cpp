// The page on the shipped landmark tables as a user draws it: the apes by species and sex, the
// rats' 144 groups, GENCOMP's many components with a root that is not positive, every point's
// tooltip, each outline kind against its definition, and VUZEDI's angles.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sizepca/plot/figure.hpp"
#include "sizepca/table/import/sidecars.hpp"
#include "sizepca/table/report/report.hpp"
#include "sizepca/table/report/value_file.hpp"
#include "tests/sizepca/analysis_run.hpp"
#include "tests/sizepca/plot/plot_run.hpp"

namespace plot_testing {
namespace {

using testing_support::RunResult;
using testing_support::TempDir;

// A landmark table imported with its group columns and analysed, in a folder of its own.
struct TableRun {
  TempDir folder;
  std::string stem;
  int rows = 0;

  TableRun(const std::string& table, const std::string& groups, int table_rows,
           const std::string& program, int components)
      : stem(table), rows(table_rows) {
    folder.write(table + ".csv", sizepca_testing::example_text(table + ".csv"));
    const RunResult import = testing_support::run_program(
        "sizepca", "", folder.path(), {}, {"import", "--group", groups, table + ".csv"});
    EXPECT_EQ(import.status, 0) << import.errors;
    sizepca_testing::AnalysisRun run;
    run.program = program;
    run.data_file = table + ".dat";
    run.rows = table_rows;
    run.columns = 28;
    run.components = components;
    sizepca_testing::run_analysis(run, folder.path());
  }

  RunResult plot(std::vector<std::string> arguments) const {
    std::vector<std::string> all = {"plot",
                                    "--report",
                                    "run.rep",
                                    "--scores",
                                    "run-scores.txt",
                                    "--specimens",
                                    stem + ".specimens.csv",
                                    "--variables",
                                    stem + ".variables.csv"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return testing_support::run_program("sizepca", "", folder.path(), {}, all);
  }
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The inline picture of the figure whose heading section begins with `id` on the page.
std::string page_svg(const std::string& page, const std::string& id) {
  const std::size_t at = page.find("<h2 id=\"" + id + "\">");
  if (at == std::string::npos) return "";
  const std::size_t start = page.find("<svg", at);
  const std::size_t end = page.find("</svg>", start);
  return page.substr(start, end + 6 - start);
}

// The levels of one factor in the order they first appear.
std::vector<std::string> levels_of(const sizepca::SpecimensTable& table, std::size_t factor) {
  std::vector<std::string> levels;
  for (const auto& specimen : table.specimens) {
    const std::string& cell = specimen.factors[factor];
    if (std::find(levels.begin(), levels.end(), cell) == levels.end()) levels.push_back(cell);
  }
  return levels;
}

// One point of a scatter on the page: the tooltip's text and the marker's symbol and colour.
struct PagePoint {
  std::string title;
  int point_type = 0;  // gnuplot's pt: the picture uses the symbol gpPt(pt - 1)
  std::string colour;  // as gnuplot writes it, "rgb(  0, 114, 178)"
};

std::vector<PagePoint> page_points(const std::string& svg) {
  std::vector<PagePoint> points;
  const std::string open = "<g><title>";
  for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
    PagePoint point;
    const std::size_t end = svg.find("</title>", at);
    point.title = svg.substr(at + open.size(), end - at - open.size());
    const std::size_t use = svg.find("gpPt", end);
    std::from_chars(svg.data() + use + 4, svg.data() + svg.size(), point.point_type);
    ++point.point_type;
    const std::size_t colour = svg.find("color='", use);
    point.colour = svg.substr(colour + 7, svg.find('\'', colour + 7) - colour - 7);
    points.push_back(point);
  }
  return points;
}

std::string gnuplot_rgb(std::uint32_t colour) {
  char text[32];
  std::snprintf(text, sizeof text, "rgb(%3u, %3u, %3u)", colour >> 16 & 0xff, colour >> 8 & 0xff,
                colour & 0xff);
  return text;
}

// The shortest text that reads back as the float, as the tooltips and data files write scores.
std::string float_text(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

TEST(PlotApes, ColourBySpeciesAndSymbolBySex) {
  const TableRun run("apes", "species,sex", 167, "shapepc", 10);
  const RunResult result = run.plot({"--colour", "species", "--shape", "sex", "-o", "apes.html"});
  ASSERT_EQ(result.status, 0) << result.errors;
  const auto table = sizepca::read_specimens_table(run.folder / "apes.specimens.csv", 167);
  ASSERT_EQ(table.factor_names, (std::vector<std::string>{"species", "sex"}));
  const auto species = levels_of(table, 0);
  const auto sexes = levels_of(table, 1);
  ASSERT_EQ(species.size(), 3u);
  ASSERT_EQ(sexes.size(), 2u);
  const std::string page = run.folder.read("apes.html");
  for (const char* scatter : {"apes-scores-1-2", "apes-scores-2-3"}) {
    SCOPED_TRACE(scatter);
    const std::string svg = page_svg(page, scatter);
    ASSERT_FALSE(svg.empty());
    // Legend: the factor's name, then its levels, for colour and then for symbol.
    std::vector<std::string> legend = {"species"};
    legend.insert(legend.end(), species.begin(), species.end());
    legend.push_back("sex");
    legend.insert(legend.end(), sexes.begin(), sexes.end());
    std::size_t from = 0;
    for (const std::string& line : legend) {
      from = svg.find("<text>" + line + "</text>", from);
      EXPECT_NE(from, std::string::npos) << line;
    }
    // Each specimen: its species' colour and its sex's symbol, whatever its joined group.
    const std::vector<PagePoint> points = page_points(svg);
    ASSERT_EQ(points.size(), 167u);
    EXPECT_EQ(count_of(svg, "<title>"), 167);
    std::set<std::string> rows;
    for (const PagePoint& point : points) {
      const int row = std::stoi(point.title.substr(4));
      rows.insert(point.title.substr(0, point.title.find(',')));
      const auto& factors = table.specimens[static_cast<std::size_t>(row - 1)].factors;
      const auto s = std::find(species.begin(), species.end(), factors[0]) - species.begin();
      const auto x = std::find(sexes.begin(), sexes.end(), factors[1]) - sexes.begin();
      EXPECT_EQ(point.colour, gnuplot_rgb(plot::palette_colour(static_cast<int>(s)))) << row;
      EXPECT_EQ(point.point_type, plot::palette_point_type(static_cast<int>(x))) << row;
    }
    EXPECT_EQ(rows.size(), 167u);
  }
  EXPECT_NE(page.find("Colour shows species (3 levels). Symbol shows sex (2 levels)."),
            std::string::npos);
}

// The border of the plot area: the largest closed rectangle of the SVG, as x from and to.
std::pair<double, double> plot_frame(const std::string& svg) {
  std::pair<double, double> frame{0, 0};
  double widest = 0;
  for (std::size_t at = svg.find("d='M"); at != std::string::npos; at = svg.find("d='M", at + 1)) {
    const std::string path = svg.substr(at + 3, svg.find('\'', at + 3) - at - 3);
    if (path.find('Z') == std::string::npos) continue;
    double x[5], y[5];
    if (std::sscanf(path.c_str(), "M%lf,%lf L%lf,%lf L%lf,%lf L%lf,%lf L%lf,%lf", &x[0], &y[0],
                    &x[1], &y[1], &x[2], &y[2], &x[3], &y[3], &x[4], &y[4]) != 10) {
      continue;
    }
    const double left = std::min({x[0], x[1], x[2], x[3]});
    const double right = std::max({x[0], x[1], x[2], x[3]});
    if (right - left > widest) {
      widest = right - left;
      frame = {left, right};
    }
  }
  return frame;
}

TEST(PlotRats, A144GroupLegendLeavesThePlotMostOfTheWidth) {
  const TableRun run("rats", "rat,age_days", 144, "shapepc", 28);
  const RunResult result = run.plot({"-o", "rats.html"});
  ASSERT_EQ(result.status, 0) << result.errors;
  const std::string svg = run.folder.read("rats-scores-1-2.svg");
  double width = 0;
  ASSERT_EQ(std::sscanf(svg.c_str() + svg.find(" width=\""), " width=\"%lf", &width), 1);
  const auto [left, right] = plot_frame(svg);
  EXPECT_GE(right - left, 0.6 * width);
  // The legend's text starts right of the plot and its longest line ends within the figure.
  double last_x = 0;
  for (std::size_t at = svg.find("<g transform=\"translate("); at != std::string::npos;
       at = svg.find("<g transform=\"translate(", at + 1)) {
    double x = 0;
    std::sscanf(svg.c_str() + at, "<g transform=\"translate(%lf", &x);
    last_x = std::max(last_x, x);
  }
  EXPECT_GT(last_x, right);
  EXPECT_LE(width - right, width / 3);
  // Past 12 groups, and the first group column (rat) with 18 levels, the points are alike and
  // the caption says so; every point still names its group.
  const std::string page = run.folder.read("rats.html");
  EXPECT_NE(page.find("The 144 groups are more than colour and symbol tell apart (12): all points "
                      "are drawn in one colour"),
            std::string::npos);
  const std::string scatter = page_svg(page, "rats-scores-1-2");
  EXPECT_EQ(count_of(scatter, "<title>"), 144);
  const auto table = sizepca::read_specimens_table(run.folder / "rats.specimens.csv", 144);
  const auto& row17 = table.specimens[16];
  EXPECT_EQ(count_of(scatter, "<title>row 17, group " + row17.group + " (rat " + row17.factors[0] +
                                  ", age_days " + row17.factors[1] + "); PC1 "),
            1);
}

// GENCOMP's root 3 of the apes at K = 28 is reported as 1E-08: the default scatters pass over
// it, the scree shows 10 components, the loadings are one heat map.
TEST(PlotApes, ManyGencompComponents) {
  const TableRun run("apes", "species,sex", 167, "gencomp", 28);
  const auto report = sizepca::read_report(run.folder / "run.rep");
  std::vector<int> unsound;
  for (const auto& line : report.eigenvalues) {
    if (line.not_positive || line.found_again) unsound.push_back(line.component);
  }
  ASSERT_FALSE(unsound.empty());
  ASSERT_EQ(report.eigenvalues[2].eigenvalue_text, "1E-08");
  const RunResult result = run.plot({"-o", "g.html"});
  ASSERT_EQ(result.status, 0) << result.errors;
  std::vector<int> sound;
  for (int k = 2; k <= 28 && sound.size() < 2; ++k) {
    if (std::find(unsound.begin(), unsound.end(), k) == unsound.end()) sound.push_back(k);
  }
  const std::set<std::string> files = [&] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(run.folder.path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("g-") && name.ends_with(".svg")) names.insert(name);
    }
    return names;
  }();
  const std::string a = std::to_string(sound[0]);
  const std::string b = std::to_string(sound[1]);
  EXPECT_EQ(files, (std::set<std::string>{"g-scree.svg", "g-scores-1-" + a + ".svg",
                                          "g-scores-" + a + "-" + b + ".svg", "g-loadings.svg"}));
  // The scree: 10 bars, the marked component's tic with its mark.
  const auto scree = lines_of(run.folder.read("g-scree.dat"));
  EXPECT_EQ(scree.size(), 2u + 10u);
  // "*" reaches gnuplot as an octal escape.
  EXPECT_NE(scree[2 + 2].find("\t\"PC3\\052\"\t"), std::string::npos) << scree[4];
  const std::string page = run.folder.read("g.html");
  EXPECT_EQ(count_of(page, "<tr class=\"marked\"><td>PC3</td>"), 1);
  EXPECT_EQ(count_of(page, "<tr><td>PC") + count_of(page, "<tr class=\"marked\"><td>PC"), 28);
  // The heat map: 28 components of 28 variables.
  EXPECT_EQ(count_of(run.folder.read("g-loadings.dat"), "\n28\t"), 28);

  // At K = 10 the cumulative percentage passes 100, and so does its axis.
  const TableRun ten("apes", "species,sex", 167, "gencomp", 10);
  ASSERT_EQ(ten.plot({"-o", "g.html"}).status, 0);
  const auto tenth = sizepca::read_report(ten.folder / "run.rep").eigenvalues.back();
  ASSERT_GT(tenth.cumulative, 100);
  const std::string script = ten.folder.read("g-scree.gp");
  double top = 0;
  ASSERT_EQ(
      std::sscanf(script.c_str() + script.find("set y2range [0:"), "set y2range [0:%lf", &top), 1);
  EXPECT_GE(top, tenth.cumulative);
  EXPECT_NE(ten.folder.read("g.html").find("can add up to more than 100"), std::string::npos);
}

// Each point's tooltip: row, label, group and the two scores as the scores file holds them.
TEST(PlotCrabs, EveryPointCarriesItsSpecimenAsATitle) {
  const CrabsRun run;
  ASSERT_EQ(run.plot_crabs_page().status, 0);
  const std::vector<float> scores =
      sizepca::read_value_file(run.folder / "run-scores.txt", 200, 5, "scores");
  const std::string page = run.read("crabs.html");
  const char* codes[] = {"BM", "BF", "OM", "OF"};
  for (const auto& [x, y] : {std::pair{1, 2}, std::pair{2, 3}}) {
    const std::string svg =
        page_svg(page, "crabs-scores-" + std::to_string(x) + "-" + std::to_string(y));
    EXPECT_EQ(count_of(svg, "<title>"), 200);
    std::set<std::string> titles;
    for (const PagePoint& point : page_points(svg)) titles.insert(point.title);
    for (int i = 0; i < 200; ++i) {
      const std::string expected =
          "row " + std::to_string(i + 1) + ", label " + codes[i / 50] + std::to_string(i % 50 + 1) +
          ", group " + kCrabGroups[static_cast<std::size_t>(i / 50)] + "; PC" + std::to_string(x) +
          " " + float_text(scores[static_cast<std::size_t>(i * 5 + x - 1)]) + ", PC" +
          std::to_string(y) + " " + float_text(scores[static_cast<std::size_t>(i * 5 + y - 1)]);
      EXPECT_EQ(titles.count(expected), 1u) << expected;
    }
  }
}

// The blocks of a scatter's data file: one vector of (x, y) per "# index N" block.
std::vector<std::vector<std::pair<double, double>>> data_blocks(const std::string& text) {
  std::vector<std::vector<std::pair<double, double>>> blocks;
  for (const std::string& line : lines_of(text)) {
    if (line.starts_with("# index ")) {
      blocks.emplace_back();
    } else if (!blocks.empty() && !line.empty() && line[0] != '#') {
      double x = 0, y = 0;
      std::sscanf(line.c_str(), "%lf\t%lf", &x, &y);
      blocks.back().push_back({x, y});
    }
  }
  return blocks;
}

// The crabs' four groups of 50: points in blocks 0 to 3, centroids in 4 to 7, outlines in 8 to
// 11, each outline checked against its definition from the group's own points.
TEST(PlotCrabs, EachOutlineKindMeetsItsDefinition) {
  const CrabsRun run;
  for (const char* kind : {"data", "mean", "hull"}) {
    SCOPED_TRACE(kind);
    std::vector<std::string> arguments = kSidecars;
    arguments.insert(arguments.end(), {"--ellipse", kind, "--pairs", "2:3", "-o", "o.html"});
    ASSERT_EQ(run.plot(arguments).status, 0);
    const auto blocks = data_blocks(run.read("o-scores-2-3.dat"));
    ASSERT_EQ(blocks.size(), 12u);
    for (std::size_t g = 0; g < 4; ++g) {
      const auto& points = blocks[g];
      const auto& outline = blocks[8 + g];
      ASSERT_EQ(points.size(), 50u);
      ASSERT_GE(outline.size(), 4u);
      EXPECT_EQ(outline.front(), outline.back());
      const double n = static_cast<double>(points.size());
      double mx = 0, my = 0;
      for (const auto& [x, y] : points) {
        mx += x / n;
        my += y / n;
      }
      double sxx = 0, syy = 0, sxy = 0;
      for (const auto& [x, y] : points) {
        sxx += (x - mx) * (x - mx) / (n - 1);
        syy += (y - my) * (y - my) / (n - 1);
        sxy += (x - mx) * (y - my) / (n - 1);
      }
      EXPECT_NEAR(blocks[4 + g][0].first, mx, 1e-6 * (1 + std::fabs(mx)));
      if (std::string(kind) == "hull") {
        // Every vertex is a point of the group; every point lies inside or on every edge (the
        // outline runs counter-clockwise), and every turn is a left turn.
        for (std::size_t v = 0; v + 1 < outline.size(); ++v) {
          EXPECT_NE(std::find(points.begin(), points.end(), outline[v]), points.end());
          const auto [ax, ay] = outline[v];
          const auto [bx, by] = outline[v + 1];
          for (const auto& [px, py] : points) {
            EXPECT_GE((bx - ax) * (py - ay) - (by - ay) * (px - ax), -1e-9);
          }
        }
        continue;
      }
      // (p - m)' S^-1 (p - m) = 5.991 for the data ellipse, with S / n for the mean's.
      const double scale = std::string(kind) == "mean" ? n : 1;
      const double det = sxx * syy - sxy * sxy;
      for (const auto& [x, y] : outline) {
        const double dx = x - mx;
        const double dy = y - my;
        const double d = scale * (syy * dx * dx - 2 * sxy * dx * dy + sxx * dy * dy) / det;
        EXPECT_NEAR(d, 5.991, 5.991 * 1e-4);
      }
    }
  }
}

// Two exported eigenvector files through VUZEDI: the page draws its listing's every angle.
TEST(PlotAngles, VuzedisListingAsAHeatMap) {
  const CrabsRun shapepc("shapepc", 5);
  const auto& folder = shapepc.folder;
  {
    sizepca_testing::AnalysisRun gencomp;
    gencomp.program = "gencomp";
    gencomp.components = 4;
    gencomp.report = "gencomp.rep";
    gencomp.correlations = "gencomp-correlations.txt";
    gencomp.scores = "gencomp-scores.txt";
    sizepca_testing::run_analysis(gencomp, folder.path());
  }
  for (const char* report : {"run.rep", "gencomp.rep"}) {
    const RunResult exported =
        testing_support::run_program("sizepca", "", folder.path(), {},
                                     {"export", "eigenvectors", "--report", report, "--matrix",
                                      "-o", std::string(report) + ".vectors"});
    ASSERT_EQ(exported.status, 0) << exported.errors;
  }
  const RunResult vuzedi = testing_support::run_program(
      "vuzedi", "angles.txt\nrun.rep.vectors\n5\n5\ngencomp.rep.vectors\n4\n5\n", folder.path());
  ASSERT_EQ(vuzedi.status, 0) << vuzedi.output;
  const RunResult plot = testing_support::run_program("sizepca", "", folder.path(), {},
                                                      {"plot", "--angles", "angles.txt"});
  ASSERT_EQ(plot.status, 0) << plot.errors;
  EXPECT_EQ(plot.output,
            "angles.html: 1 figures, each with its data file and gnuplot script beside the page\n");
  // The listing's angles, pair by pair, as the cells of the heat map's data.
  const std::string listing = folder.read("angles.txt");
  std::map<std::pair<int, int>, double> listed;
  for (std::size_t at = listing.find("MATRIX 1, EIGENVECTOR "); at != std::string::npos;
       at = listing.find("MATRIX 1, EIGENVECTOR ", at + 1)) {
    int i = 0, j = 0;
    double angle = 0;
    ASSERT_EQ(std::sscanf(listing.c_str() + at,
                          "MATRIX 1, EIGENVECTOR %d AND \r\nMATRIX 2, EIGENVECTOR %d IS: %lf", &i,
                          &j, &angle),
              3);
    listed[{i, j}] = angle;
  }
  ASSERT_EQ(listed.size(), 20u);
  std::map<std::pair<int, int>, double> drawn;
  for (const std::string& line : lines_of(folder.read("angles-angles.dat"))) {
    if (line.empty() || line[0] == '#') continue;
    int column = 0, row = 0;
    double angle = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d\t%d\t%lf", &column, &row, &angle), 3) << line;
    drawn[{row, column}] = angle;
  }
  EXPECT_EQ(drawn, listed);
  const std::string page = folder.read("angles.html");
  EXPECT_EQ(count_of(page, "<svg"), 1);
  EXPECT_NE(page.find("<h1>Angles between the eigenvectors of run.rep.vectors and "
                      "gencomp.rep.vectors</h1>"),
            std::string::npos);
}

// The SVG's or the page's text as written, its character references read back.
std::string text_of(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool replaced = false;
    for (const auto& [reference, c] :
         {std::pair{"&lt;", '<'}, std::pair{"&gt;", '>'}, std::pair{"&amp;", '&'},
          std::pair{"&quot;", '"'}, std::pair{"&apos;", '\''}, std::pair{"&#39;", '\''}}) {
      const std::string_view ref = reference;
      if (text.compare(i, ref.size(), ref) == 0) {
        plain += c;
        i += ref.size() - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced) plain += text[i];
  }
  return plain;
}

// The texts between `open` and `close` in `svg`, read back.
std::multiset<std::string> texts_in(const std::string& svg, const std::string& open,
                                    const std::string& close) {
  std::multiset<std::string> texts;
  for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
    texts.insert(text_of(svg.substr(at + open.size(), svg.find(close, at) - at - open.size())));
  }
  return texts;
}

// Every ASCII character at the start, in the middle and at the end of a label and of a group
// comes back in the picture as it was (a control character as a blank), and in the page's
// tooltips; none breaks the script. The labels reach gnuplot in the data file, the groups as the
// legend's titles in the script.
TEST(PlotPage, EveryAsciiCharacterInANameComesBackExactly) {
  const CrabsRun run("shapepc", 2);
  std::vector<std::string> names;
  for (int c = 1; c < 128; ++c) {  // NUL ends a C string: no file name or cell holds one
    const std::string ch(1, static_cast<char>(c));
    for (const std::string& name : {ch + "ab", "a" + ch + "b", "ab" + ch}) names.push_back(name);
  }
  const auto shown = [](std::string name) {
    for (char& c : name) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    return name;
  };
  const auto cell = [](const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
  };
  // Each run: 200 labels, and 12 groups (no more, so that each has its legend line).
  constexpr std::size_t kGroups = 12;
  std::size_t next_label = 0;
  for (std::size_t first = 0; first < names.size(); first += kGroups) {
    SCOPED_TRACE(first);
    std::string specimens = "row,label,group\n";
    std::vector<std::string> labels, groups;
    for (std::size_t i = 0; i < 200; ++i) {
      labels.push_back(names[next_label++ % names.size()]);
      groups.push_back(names[std::min(first + i % kGroups, names.size() - 1)]);
      specimens +=
          std::to_string(i + 1) + "," + cell(labels.back()) + "," + cell(groups.back()) + "\n";
    }
    run.folder.write("ascii.specimens.csv", specimens);
    const RunResult result = run.plot({"--specimens", "ascii.specimens.csv", "--label-points",
                                       "--ellipse", "none", "--pairs", "1:2", "-o", "a.html"});
    ASSERT_EQ(result.status, 0) << result.errors;
    const auto texts = texts_in(run.read("a-scores-1-2.svg"), "<text>", "</text>");
    const auto titles =
        texts_in(page_svg(run.read("a.html"), "a-scores-1-2"), "<title>", "</title>");
    for (std::size_t i = 0; i < 200; ++i) {
      for (const std::string& name : {labels[i], groups[i]}) {
        EXPECT_GE(texts.count(shown(name)), 1u) << "[" << shown(name) << "] " << int(name[1]);
      }
      bool titled = false;
      for (const std::string& title : titles) {
        titled = titled ||
                 title.starts_with("row " + std::to_string(i + 1) + ", label " + shown(labels[i]) +
                                   ", group " + shown(groups[i]) + "; PC1 ");
      }
      EXPECT_TRUE(titled) << i;
    }
  }
}

// The report's notes on its data file stand on the page as the report prints them.
TEST(PlotPage, TheReportsNotesStandAboveTheTable) {
  testing_support::TempDir folder;
  std::string data = sizepca_testing::example_text("crabs.dat");
  data.replace(0, data.find_first_not_of(' '), "");
  data.replace(0, data.find(' '), "x");  // the first field holds no number
  folder.write("crabs.dat", data);
  sizepca_testing::AnalysisRun analysis;
  analysis.components = 3;
  sizepca_testing::run_analysis(analysis, folder.path());
  const auto report = sizepca::read_report(folder / "run.rep");
  ASSERT_FALSE(report.notes.empty());
  const RunResult result = testing_support::run_program(
      "sizepca", "", folder.path(), {},
      {"plot", "--report", "run.rep", "--scores", "run-scores.txt", "-o", "n.html"});
  ASSERT_EQ(result.status, 0) << result.errors;
  const std::string page = folder.read("n.html");
  const std::size_t table = page.find("<h2>Eigenvalues</h2>");
  for (const std::string& note : report.notes) {
    const std::size_t at = page.find("<p class=\"note\"><code>" + note + "</code></p>");
    EXPECT_NE(at, std::string::npos) << note;
    EXPECT_LT(at, table);
  }
}

}  // namespace
}  // namespace plot_testing
