// The score scatter of two components: the specimens coloured and shaped by group with a legend,
// each group's centroid and its 95 % data ellipse, and on request each specimen's label.
#include "sizepca/plot/scatter_figure.hpp"

#include <optional>

#include "sizepca/plot/ellipse.hpp"
#include "sizepca/plot/plot_text.hpp"

namespace plot {
namespace {

// Enough vertices that the outline looks smooth at any size the page shows it.
constexpr int kOutlineVertices = 96;

// What the data file holds for one group, and the index of its blocks in that file.
struct GroupBlocks {
  std::vector<Point> points;
  std::optional<GroupSpread> spread;
  std::vector<Point> outline;
  int centroid_block = -1;
  int ellipse_block = -1;
};

Point score_point(const PlotData& data, int specimen, const ScatterRequest& request) {
  const auto row = static_cast<std::size_t>(specimen) * static_cast<std::size_t>(data.components);
  return {data.scores[row + static_cast<std::size_t>(request.x_component - 1)],
          data.scores[row + static_cast<std::size_t>(request.y_component - 1)]};
}

std::string label_of(const PlotData& data, int specimen) {
  if (!data.labels.empty() && !data.labels[static_cast<std::size_t>(specimen)].empty()) {
    return data_field(data.labels[static_cast<std::size_t>(specimen)]);
  }
  return std::to_string(specimen + 1);
}

std::vector<GroupBlocks> group_blocks(const PlotData& data, const std::vector<Group>& groups,
                                      const ScatterRequest& request) {
  std::vector<GroupBlocks> blocks(groups.size());
  int next_block = static_cast<int>(groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (int member : groups[g].members) {
      blocks[g].points.push_back(score_point(data, member, request));
    }
    blocks[g].spread = spread_of(blocks[g].points);
    if (!groups[g].members.empty()) blocks[g].centroid_block = next_block++;
  }
  if (!request.ellipses) return blocks;
  for (auto& block : blocks) {
    if (!block.spread || static_cast<int>(block.points.size()) < kFewestForEllipse) continue;
    block.outline = ellipse_outline(*block.spread, kOutlineVertices);
    if (!block.outline.empty()) block.ellipse_block = next_block++;
  }
  return blocks;
}

std::string xy_line(Point p) {
  return number_text(p.x) + '\t' + number_text(p.y);
}

std::string scatter_data(const PlotData& data, const std::vector<Group>& groups,
                         const std::vector<GroupBlocks>& blocks, const ScatterRequest& request) {
  const std::string x = "PC" + std::to_string(request.x_component);
  const std::string y = "PC" + std::to_string(request.y_component);
  std::string text = "# Scores on " + x + " and " + y + " from " + comment_text(data.report_file) +
                     ", in blocks that gnuplot numbers " + "from 0 (plot ... index N):\n";
  text += "#   the specimens of each group (" + x + ", " + y + ", label), one block a group;\n";
  text += "#   then the centroid of each group (mean " + x + ", mean " + y + ");\n";
  text += "#   then the closed outline of each 95 % data ellipse drawn.\n";
  for (std::size_t g = 0; g < groups.size(); ++g) {
    text += "\n\n# index " + std::to_string(g) + ": group " + comment_text(groups[g].name) + ", " +
            std::to_string(groups[g].members.size()) + " specimens\n";
    for (std::size_t m = 0; m < groups[g].members.size(); ++m) {
      const int specimen = groups[g].members[m];
      const Point p = score_point(data, specimen, request);
      // The scores are floats: written as such, they read back exactly.
      text += number_text(static_cast<float>(p.x)) + '\t' + number_text(static_cast<float>(p.y)) +
              '\t' + label_of(data, specimen) + '\n';
    }
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (blocks[g].centroid_block < 0) continue;
    text += "\n\n# index " + std::to_string(blocks[g].centroid_block) + ": centroid of group " +
            comment_text(groups[g].name) + "\n" +
            xy_line(blocks[g].spread ? blocks[g].spread->mean : blocks[g].points[0]) + '\n';
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (blocks[g].ellipse_block < 0) continue;
    text += "\n\n# index " + std::to_string(blocks[g].ellipse_block) +
            ": 95 % data ellipse of group " + comment_text(groups[g].name) + "\n";
    for (Point p : blocks[g].outline) text += xy_line(p) + '\n';
  }
  return text;
}

std::string plot_clauses(const std::vector<Group>& groups, const std::vector<GroupBlocks>& blocks,
                         const ScatterRequest& request) {
  std::vector<std::string> clauses;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const GroupStyle style = group_style(static_cast<int>(g));
    clauses.push_back("data index " + std::to_string(g) + " using 1:2 with points pt " +
                      std::to_string(style.point_type) + " ps 0.7 lc rgb '" +
                      colour_text(style.colour) + "' title " + gnuplot_quoted(groups[g].name));
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (blocks[g].ellipse_block < 0) continue;
    const GroupStyle style = group_style(static_cast<int>(g));
    clauses.push_back("data index " + std::to_string(blocks[g].ellipse_block) +
                      " using 1:2 with lines lw 1.5 lc rgb '" + colour_text(style.colour) +
                      "' notitle");
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (blocks[g].centroid_block < 0) continue;
    const GroupStyle style = group_style(static_cast<int>(g));
    const std::string index = "data index " + std::to_string(blocks[g].centroid_block);
    clauses.push_back(index + " using 1:2 with points pt " + std::to_string(style.point_type) +
                      " ps 2.2 lc rgb '" + colour_text(style.colour) + "' notitle");
    clauses.push_back(index + " using 1:2 with points pt " + std::to_string(style.point_type - 1) +
                      " ps 2.2 lw 1.5 lc rgb '#000000' notitle");
  }
  if (request.label_points && !groups.empty()) {
    clauses.push_back("data index 0:" + std::to_string(groups.size() - 1) +
                      " using 1:2:3 with labels left offset 0.6,0 font ',8' tc rgb '#444444' "
                      "notitle");
  }
  std::string text = "plot ";
  for (std::size_t c = 0; c < clauses.size(); ++c) {
    text += clauses[c];
    text += c + 1 < clauses.size() ? ", \\\n     " : "\n";
  }
  return text;
}

std::string scatter_body(const PlotData& data, const Figure& figure,
                         const std::vector<Group>& groups, const std::vector<GroupBlocks>& blocks,
                         const ScatterRequest& request) {
  return "data = " + gnuplot_quoted(figure.name + ".dat") +
         "\n"
         "set datafile separator tab\n"
         "set border lc rgb '#555555'\n"
         "set grid lc rgb '#ececec' lt 1\n"
         "set xzeroaxis lt 1 lc rgb '#bbbbbb'\n"
         "set yzeroaxis lt 1 lc rgb '#bbbbbb'\n"
         "set tics nomirror\n"
         "set offsets graph 0.04, graph 0.04, graph 0.04, graph 0.04\n"
         "set xlabel " +
         gnuplot_quoted(axis_title(data, request.x_component)) + "\nset ylabel " +
         gnuplot_quoted(axis_title(data, request.y_component)) +
         "\n"
         "set key outside right top vertical Left reverse samplen 1 spacing 1.3 title 'Group'\n" +
         plot_clauses(groups, blocks, request);
}

std::string scatter_caption(const PlotData& data, const std::vector<Group>& groups,
                            const ScatterRequest& request) {
  std::string text = "The scores of the " + std::to_string(data.rows) + " specimens on " +
                     axis_title(data, request.x_component) + " and " +
                     axis_title(data, request.y_component) + ". ";
  if (data.groups.empty()) {
    text += "Without a specimens table all specimens form one group. ";
  } else {
    text += "Colour and symbol show the " + std::to_string(groups.size()) + " groups. ";
  }
  text += "The large outlined symbol marks each group's centroid";
  if (request.ellipses) {
    text += ", the line its 95 % data ellipse (not drawn for a group of fewer than " +
            std::to_string(kFewestForEllipse) + " specimens)";
  }
  text += ".";
  if (request.label_points) text += " Each point carries its specimen's label or row number.";
  return text;
}

}  // namespace

Figure scatter_figure(const PlotData& data, const std::vector<Group>& groups,
                      const ScatterRequest& request, const std::string& stem) {
  const auto blocks = group_blocks(data, groups, request);
  Figure figure;
  figure.name = stem + "-scores-" + std::to_string(request.x_component) + "-" +
                std::to_string(request.y_component);
  figure.heading = "Scores on PC" + std::to_string(request.x_component) + " and PC" +
                   std::to_string(request.y_component);
  figure.caption = scatter_caption(data, groups, request);
  figure.data = scatter_data(data, groups, blocks, request);
  figure.body = scatter_body(data, figure, groups, blocks, request);
  figure.width = 760;
  figure.height = 560;
  return figure;
}

}  // namespace plot
