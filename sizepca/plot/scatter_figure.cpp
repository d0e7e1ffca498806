// The score scatter of two components: the specimens coloured and shaped by group with a legend,
// each group's centroid and its 95 % data ellipse, and on request each specimen's label.
#include "sizepca/plot/scatter_figure.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "sizepca/plot/ellipse.hpp"
#include "sizepca/plot/plot_text.hpp"

namespace plot {
namespace {

// Enough vertices that the outline looks smooth at any size the page shows it.
constexpr int kOutlineVertices = 96;

// Beyond this many specimens the symbols are drawn smaller, so that the groups stay apart
// where their points crowd.
constexpr int kManySpecimens = 2000;

// The data file's blocks: one a group for its specimens, then one a group for its centroid, one
// for each ellipse drawn, and one for the labels. gnuplot numbers them from 0 (index N).
struct GroupBlocks {
  std::vector<Point> points;
  std::optional<GroupSpread> spread;
  std::vector<Point> outline;
  int centroid_block = -1;
  int ellipse_block = -1;
};

struct ScatterBlocks {
  std::vector<GroupBlocks> groups;
  std::vector<int> labelled;  // specimens, in file order
  int labels_block = -1;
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

// How far a point lies from its group's centroid in the units of the group's covariance (its
// ellipse is where this is 5.991); infinite where the covariance has no inverse.
double squared_distance(Point p, const std::optional<GroupSpread>& spread) {
  constexpr double kFar = std::numeric_limits<double>::infinity();
  if (!spread) return kFar;
  const double det = spread->var_x * spread->var_y - spread->cov_xy * spread->cov_xy;
  if (!(det > 0)) return kFar;
  const double dx = p.x - spread->mean.x;
  const double dy = p.y - spread->mean.y;
  return (spread->var_y * dx * dx - 2 * spread->cov_xy * dx * dy + spread->var_x * dy * dy) / det;
}

// All specimens, or the kMostLabels farthest from their group's centroid (the first of equal
// ones), in file order.
std::vector<int> labelled_specimens(const std::vector<Group>& groups,
                                    const std::vector<GroupBlocks>& blocks) {
  std::vector<std::pair<double, int>> far;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::size_t m = 0; m < groups[g].members.size(); ++m) {
      far.push_back(
          {squared_distance(blocks[g].points[m], blocks[g].spread), groups[g].members[m]});
    }
  }
  if (far.size() > static_cast<std::size_t>(kMostLabels)) {
    std::stable_sort(far.begin(), far.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    far.resize(kMostLabels);
  }
  std::vector<int> specimens;
  for (const auto& entry : far) specimens.push_back(entry.second);
  std::sort(specimens.begin(), specimens.end());
  return specimens;
}

ScatterBlocks scatter_blocks(const PlotData& data, const std::vector<Group>& groups,
                             const ScatterRequest& request) {
  ScatterBlocks all;
  all.groups.resize(groups.size());
  int next_block = static_cast<int>(groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    GroupBlocks& block = all.groups[g];
    for (int member : groups[g].members) block.points.push_back(score_point(data, member, request));
    block.spread = spread_of(block.points);
    if (!block.points.empty()) block.centroid_block = next_block++;
  }
  for (GroupBlocks& block : all.groups) {
    if (!request.ellipses || !block.spread) continue;
    if (static_cast<int>(block.points.size()) < kFewestForEllipse) continue;
    block.outline = ellipse_outline(*block.spread, kOutlineVertices);
    if (!block.outline.empty()) block.ellipse_block = next_block++;
  }
  if (request.label_points) {
    all.labelled = labelled_specimens(groups, all.groups);
    all.labels_block = next_block++;
  }
  return all;
}

std::string xy_line(Point p) {
  return number_text(p.x) + '\t' + number_text(p.y);
}

// The scores are floats: written as such, they read back exactly.
std::string score_line(const PlotData& data, int specimen, const ScatterRequest& request) {
  const Point p = score_point(data, specimen, request);
  return number_text(static_cast<float>(p.x)) + '\t' + number_text(static_cast<float>(p.y)) + '\t' +
         label_of(data, specimen) + '\n';
}

std::string block_heading(int index, const std::string& what) {
  return "\n\n# index " + std::to_string(index) + ": " + comment_text(what) + "\n";
}

std::string scatter_data(const PlotData& data, const std::vector<Group>& groups,
                         const ScatterBlocks& blocks, const ScatterRequest& request) {
  const std::string x = "PC" + std::to_string(request.x_component);
  const std::string y = "PC" + std::to_string(request.y_component);
  std::string text = "# Scores on " + x + " and " + y + " from " + comment_text(data.report_file) +
                     ", in blocks that gnuplot numbers " + "from 0 (plot ... index N):\n";
  text += "#   the specimens of each group (" + x + ", " + y + ", label), one block a group;\n";
  text += "#   the centroid of each group (mean " + x + ", mean " + y + ");\n";
  text += "#   the closed outline of each 95 % data ellipse drawn";
  text += request.label_points ? ";\n#   the specimens that carry a label.\n" : ".\n";
  for (std::size_t g = 0; g < groups.size(); ++g) {
    text += block_heading(
        static_cast<int>(g),
        "group " + groups[g].name + ", " + std::to_string(groups[g].members.size()) + " specimens");
    for (int specimen : groups[g].members) text += score_line(data, specimen, request);
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const GroupBlocks& block = blocks.groups[g];
    if (block.centroid_block < 0) continue;
    text += block_heading(block.centroid_block, "centroid of group " + groups[g].name);
    text += xy_line(block.spread ? block.spread->mean : block.points.front()) + '\n';
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const GroupBlocks& block = blocks.groups[g];
    if (block.ellipse_block < 0) continue;
    text += block_heading(block.ellipse_block, "95 % data ellipse of group " + groups[g].name);
    for (Point p : block.outline) text += xy_line(p) + '\n';
  }
  if (blocks.labels_block >= 0) {
    text += block_heading(blocks.labels_block, "labels");
    for (int specimen : blocks.labelled) text += score_line(data, specimen, request);
  }
  return text;
}

// Each centroid as a large symbol of its group, outlined in black so that it stands out.
void add_centroid_clauses(std::vector<std::string>& clauses, const ScatterBlocks& blocks) {
  for (std::size_t g = 0; g < blocks.groups.size(); ++g) {
    const GroupBlocks& block = blocks.groups[g];
    if (block.centroid_block < 0) continue;
    const GroupStyle style = group_style(static_cast<int>(g));
    const std::string index = "data index " + std::to_string(block.centroid_block);
    clauses.push_back(index + " using 1:2 with points pt " + std::to_string(style.point_type) +
                      " ps 2.2 lc rgb '" + colour_text(style.colour) + "' notitle");
    clauses.push_back(index + " using 1:2 with points pt " + std::to_string(style.point_type - 1) +
                      " ps 2.2 lw 1.5 lc rgb '#000000' notitle");
  }
}

std::string plot_clauses(const PlotData& data, const std::vector<Group>& groups,
                         const ScatterBlocks& blocks) {
  const std::string size = data.rows > kManySpecimens ? "0.4" : "0.7";
  std::vector<std::string> clauses;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const GroupStyle style = group_style(static_cast<int>(g));
    clauses.push_back("data index " + std::to_string(g) + " using 1:2 with points pt " +
                      std::to_string(style.point_type) + " ps " + size + " lc rgb '" +
                      colour_text(style.colour) + "' title " + gnuplot_quoted(groups[g].name));
  }
  // Labels under the ellipses and centroids, which stay visible where points crowd.
  if (blocks.labels_block >= 0) {
    clauses.push_back("data index " + std::to_string(blocks.labels_block) +
                      " using 1:2:3 with labels left offset 0.6,0 font ',8' tc rgb '#444444' "
                      "notitle");
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const GroupBlocks& block = blocks.groups[g];
    if (block.ellipse_block < 0) continue;
    clauses.push_back("data index " + std::to_string(block.ellipse_block) +
                      " using 1:2 with lines lw 1.5 lc rgb '" +
                      colour_text(group_style(static_cast<int>(g)).colour) + "' notitle");
  }
  add_centroid_clauses(clauses, blocks);
  std::string text = "plot ";
  for (std::size_t c = 0; c < clauses.size(); ++c) {
    text += clauses[c];
    text += c + 1 < clauses.size() ? ", \\\n     " : "\n";
  }
  return text;
}

std::string scatter_body(const PlotData& data, const Figure& figure,
                         const std::vector<Group>& groups, const ScatterBlocks& blocks,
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
         plot_clauses(data, groups, blocks);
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
  if (!request.label_points) return text;
  if (data.rows > kMostLabels) {
    text += " Labels (or row numbers) name the " + std::to_string(kMostLabels) +
            " specimens farthest from their group's centroid, in the units of its ellipse; the "
            "data file beside the page holds every label.";
  } else {
    text += " Each point carries its specimen's label (or row number).";
  }
  return text;
}

// "PC2 (shape 1)"
std::string component_name(const PlotData& data, int component) {
  return "PC" + std::to_string(component) + " (" + component_role(data.method, component) + ")";
}

}  // namespace

Figure scatter_figure(const PlotData& data, const std::vector<Group>& groups,
                      const ScatterRequest& request, const std::string& stem) {
  const ScatterBlocks blocks = scatter_blocks(data, groups, request);
  Figure figure;
  figure.name = stem + "-scores-" + std::to_string(request.x_component) + "-" +
                std::to_string(request.y_component);
  figure.heading = "Scores on " + component_name(data, request.x_component) + " and " +
                   component_name(data, request.y_component);
  figure.caption = scatter_caption(data, groups, request);
  figure.data = scatter_data(data, groups, blocks, request);
  figure.body = scatter_body(data, figure, groups, blocks, request);
  figure.width = 760;
  figure.height = 560;
  return figure;
}

}  // namespace plot
