// The score scatter of two components: the specimens coloured and shaped by group or by two
// group columns with a legend, each group's centroid and its outline (95 % data ellipse, 95 %
// confidence ellipse of the mean or convex hull), each point's tooltip, on request labels and
// the variables' loading arrows.
#include "sizepca/plot/scatter_figure.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <utility>

#include "sizepca/plot/ellipse.hpp"
#include "sizepca/plot/plot_text.hpp"
#include "sizepca/plot/point_styles.hpp"
#include "sizepca/table/files/error.hpp"

namespace plot {
namespace {

// Enough vertices that the outline looks smooth at any size the page shows it.
constexpr int kOutlineVertices = 96;

// Beyond this many specimens the symbols are drawn smaller, so that the groups stay apart
// where their points crowd.
constexpr int kManySpecimens = 2000;

// The longest loading arrow of a biplot reaches this share of the scores' extent.
constexpr double kArrowReach = 0.8;

// The figure's size, and what the legend beside the plot may take of its width: a quarter, so
// that the plot keeps well over half of it whatever the names.
constexpr int kScatterWidth = 760;
constexpr int kScatterHeight = 560;
constexpr double kMostLegendShare = 0.25;
// The legend's lettering at 12 px: a line's height, a character's mean width at most, and the
// sample and the gaps beside each column's text.
constexpr int kLegendLine = 19;
constexpr double kLegendCharacter = 7.6;
constexpr int kLegendSample = 44;
constexpr int kLegendMargins = 90;  // above and below the legend, within the figure's height

// The data file's blocks: one a group for its specimens, then one a group for its centroid, one
// for each outline drawn, one for the labels and one for the loading arrows. gnuplot numbers
// them from 0 (index N).
struct GroupBlocks {
  std::vector<Point> points;
  std::optional<GroupSpread> spread;
  std::vector<Point> outline;
  int centroid_block = -1;
  int outline_block = -1;
};

struct ScatterBlocks {
  std::vector<GroupBlocks> groups;
  std::vector<int> labelled;  // specimens, in file order
  int labels_block = -1;
  int arrows_block = -1;
  double arrow_scale = 0;
};

Point score_point(const PlotData& data, int specimen, int x_component, int y_component) {
  const auto row = static_cast<std::size_t>(specimen) * static_cast<std::size_t>(data.components);
  return {data.scores[row + static_cast<std::size_t>(x_component - 1)],
          data.scores[row + static_cast<std::size_t>(y_component - 1)]};
}

Point score_point(const PlotData& data, int specimen, const ScatterRequest& request) {
  return score_point(data, specimen, request.x_component, request.y_component);
}

std::string label_text(const PlotData& data, int specimen) {
  if (!data.labels.empty() && !data.labels[static_cast<std::size_t>(specimen)].empty()) {
    return data.labels[static_cast<std::size_t>(specimen)];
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

// The `count` specimens farthest from their group's centroid (the first of equal ones).
std::vector<int> farthest_specimens(const PlotData& data, const std::vector<Group>& groups,
                                    int x_component, int y_component, std::size_t count) {
  std::vector<std::pair<double, int>> far;
  for (const Group& group : groups) {
    std::vector<Point> points;
    for (int member : group.members) {
      points.push_back(score_point(data, member, x_component, y_component));
    }
    const auto spread = spread_of(points);
    for (std::size_t m = 0; m < points.size(); ++m) {
      far.push_back({squared_distance(points[m], spread), group.members[m]});
    }
  }
  std::stable_sort(far.begin(), far.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  if (far.size() > count) far.resize(count);
  std::vector<int> specimens;
  for (const auto& entry : far) specimens.push_back(entry.second);
  return specimens;
}

std::optional<int> whole_number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

std::string outline_name(EllipseKind kind) {
  switch (kind) {
    case EllipseKind::data:
      return "95 % data ellipse";
    case EllipseKind::mean:
      return "95 % confidence ellipse of the mean";
    case EllipseKind::hull:
      return "convex hull";
    case EllipseKind::none:
      break;
  }
  return "";
}

std::vector<Point> outline_of(const GroupBlocks& block, EllipseKind kind) {
  switch (kind) {
    case EllipseKind::data:
      return ellipse_outline(*block.spread, kOutlineVertices);
    case EllipseKind::mean:
      return ellipse_outline(mean_spread(*block.spread, block.points.size()), kOutlineVertices);
    case EllipseKind::hull:
      return convex_hull(block.points);
    case EllipseKind::none:
      break;
  }
  return {};
}

const std::vector<double>* loadings_of(const PlotData& data, int component) {
  const auto at = static_cast<std::size_t>(component - 1);
  return at < data.loadings.size() ? &data.loadings[at] : nullptr;
}

// The factor by which the loadings are multiplied so that the longest arrow along either axis
// reaches kArrowReach of the largest score on that axis; 0 when there is nothing to scale.
double arrow_scale(const PlotData& data, const ScatterRequest& request) {
  const auto* x = loadings_of(data, request.x_component);
  const auto* y = loadings_of(data, request.y_component);
  if (x == nullptr || y == nullptr) return 0;
  double score_x = 0, score_y = 0, loading_x = 0, loading_y = 0;
  for (int i = 0; i < data.rows; ++i) {
    const Point p = score_point(data, i, request);
    score_x = std::max(score_x, std::fabs(p.x));
    score_y = std::max(score_y, std::fabs(p.y));
  }
  for (double v : *x) loading_x = std::max(loading_x, std::fabs(v));
  for (double v : *y) loading_y = std::max(loading_y, std::fabs(v));
  double scale = std::numeric_limits<double>::infinity();
  if (loading_x > 0) scale = std::min(scale, score_x / loading_x);
  if (loading_y > 0) scale = std::min(scale, score_y / loading_y);
  if (!std::isfinite(scale) || !(scale > 0)) return 0;
  return kArrowReach * scale;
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
    // A group of one has no centroid apart from its point.
    if (block.points.size() >= 2) block.centroid_block = next_block++;
  }
  for (GroupBlocks& block : all.groups) {
    if (request.outline == EllipseKind::none || !block.spread) continue;
    if (static_cast<int>(block.points.size()) < kFewestForEllipse) continue;
    block.outline = outline_of(block, request.outline);
    if (!block.outline.empty()) block.outline_block = next_block++;
  }
  if (request.labels.any) {
    all.labelled =
        labelled_specimens(data, groups, request.labels, request.x_component, request.y_component);
    all.labels_block = next_block++;
  }
  if (request.biplot) {
    all.arrow_scale = arrow_scale(data, request);
    if (all.arrow_scale > 0) all.arrows_block = next_block++;
  }
  return all;
}

std::string xy_line(Point p) {
  return number_text(p.x) + '\t' + number_text(p.y);
}

// The scores are floats: written as such, they read back exactly. Then the label as a quoted
// string and the row number, which the tooltip of the point is found by.
std::string score_line(const PlotData& data, int specimen, const ScatterRequest& request) {
  const Point p = score_point(data, specimen, request);
  return number_text(static_cast<float>(p.x)) + '\t' + number_text(static_cast<float>(p.y)) + '\t' +
         data_field(label_text(data, specimen)) + '\t' + std::to_string(specimen + 1) + '\n';
}

std::string block_heading(int index, const std::string& what) {
  return "\n\n# index " + std::to_string(index) + ": " + comment_text(what) + "\n";
}

std::string scatter_data(const PlotData& data, const std::vector<Group>& groups,
                         const ScatterBlocks& blocks, const ScatterRequest& request) {
  const std::string x = "PC" + std::to_string(request.x_component);
  const std::string y = "PC" + std::to_string(request.y_component);
  const std::string outline = outline_name(request.outline);
  std::string text = "# Scores on " + x + " and " + y + " from " + comment_text(data.report_file) +
                     ", in blocks that gnuplot numbers " + "from 0 (plot ... index N):\n";
  text +=
      "#   the specimens of each group (" + x + ", " + y + ", label, row), one block a group;\n";
  text += "#   the centroid of each group (mean " + x + ", mean " + y + ")";
  if (!outline.empty()) text += ";\n#   the closed outline of each " + outline + " drawn";
  if (request.labels.any) text += ";\n#   the specimens that carry a label";
  if (blocks.arrows_block >= 0) {
    text += ";\n#   the loading arrows (0, 0, loading on " + x + " and on " + y + " times " +
            number_text(blocks.arrow_scale) + ", variable)";
  }
  text += ".\n";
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
    text += xy_line(block.spread->mean) + '\n';
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const GroupBlocks& block = blocks.groups[g];
    if (block.outline_block < 0) continue;
    text += block_heading(block.outline_block, outline + " of group " + groups[g].name);
    for (Point p : block.outline) text += xy_line(p) + '\n';
  }
  if (blocks.labels_block >= 0) {
    text += block_heading(blocks.labels_block, "labels");
    for (int specimen : blocks.labelled) text += score_line(data, specimen, request);
  }
  if (blocks.arrows_block >= 0) {
    text += block_heading(blocks.arrows_block, "loading arrows");
    const auto& lx = *loadings_of(data, request.x_component);
    const auto& ly = *loadings_of(data, request.y_component);
    for (std::size_t v = 0; v < lx.size() && v < ly.size(); ++v) {
      text += "0\t0\t" + number_text(lx[v] * blocks.arrow_scale) + '\t' +
              number_text(ly[v] * blocks.arrow_scale) + '\t' + data_field(data.variable_names[v]) +
              '\n';
    }
  }
  return text;
}

std::string rgb(std::uint32_t colour) {
  return "lc rgb '" + colour_text(colour) + "'";
}

// Each centroid as a large symbol of its group, outlined in black so that it stands out.
void add_centroid_clauses(std::vector<std::string>& clauses, const ScatterBlocks& blocks,
                          const PointStyles& styles) {
  for (std::size_t g = 0; g < blocks.groups.size(); ++g) {
    const GroupBlocks& block = blocks.groups[g];
    if (block.centroid_block < 0) continue;
    const GroupStyle style = styles.of_group[g];
    const std::string index = "data index " + std::to_string(block.centroid_block);
    clauses.push_back(index + " using 1:2 with points pt " + std::to_string(style.point_type) +
                      " ps 2.2 " + rgb(style.colour) + " notitle");
    clauses.push_back(index + " using 1:2 with points pt " + std::to_string(style.point_type - 1) +
                      " ps 2.2 lw 1.5 lc rgb '#000000' notitle");
  }
}

// Each point carries a hypertext: its row number, which the page turns into the specimen's
// tooltip.
std::string plot_clauses(const PlotData& data, const std::vector<Group>& groups,
                         const ScatterBlocks& blocks, const PointStyles& styles) {
  const std::string size = data.rows > kManySpecimens ? "0.4" : "0.7";
  std::vector<std::string> clauses;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const GroupStyle style = styles.of_group[g];
    clauses.push_back("data index " + std::to_string(g) +
                      " using 1:2:4 with labels hypertext point pt " +
                      std::to_string(style.point_type) + " ps " + size + " " + rgb(style.colour) +
                      (styles.legend_is_groups ? " title " + gnuplot_quoted(groups[g].name)
                                               : std::string(" notitle")));
  }
  if (!styles.legend_is_groups) {
    for (const LegendLine& line : styles.legend) {
      // A heading is a line whose sample is not drawn.
      clauses.push_back(
          "keyentry with points pt " + std::to_string(line.point_type == 0 ? 7 : line.point_type) +
          (line.point_type == 0 ? " ps 0 lc rgb '#ffffff'" : " ps 1 " + rgb(line.colour)) +
          " title " + gnuplot_quoted(line.text));
    }
  }
  // Labels under the outlines and centroids, which stay visible where points crowd.
  if (blocks.labels_block >= 0) {
    clauses.push_back("data index " + std::to_string(blocks.labels_block) +
                      " using 1:2:3 with labels left offset 0.6,0 font ',8' tc rgb '#444444' "
                      "notitle");
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const GroupBlocks& block = blocks.groups[g];
    if (block.outline_block < 0) continue;
    clauses.push_back("data index " + std::to_string(block.outline_block) +
                      " using 1:2 with lines lw 1.5 " + rgb(styles.of_group[g].colour) +
                      " notitle");
  }
  add_centroid_clauses(clauses, blocks, styles);
  // The arrows and their names last, above the points.
  if (blocks.arrows_block >= 0) {
    const std::string index = "data index " + std::to_string(blocks.arrows_block);
    clauses.push_back(index +
                      " using 1:2:3:4 with vectors head filled size screen 0.012,20 lw 1.5 "
                      "lc rgb '#8b1a1a' notitle");
    clauses.push_back(index +
                      " using 3:4:5 with labels offset char 0,0.7 font ',10' tc rgb '#8b1a1a' "
                      "notitle");
  }
  std::string text = "plot ";
  for (std::size_t c = 0; c < clauses.size(); ++c) {
    text += clauses[c];
    text += c + 1 < clauses.size() ? ", \\\n     " : "\n";
  }
  return text;
}

// The legend's lines and columns; the figure is made wide enough that the legend keeps within
// kMostLegendShare of it.
struct LegendLayout {
  int rows = 1;  // lines per column
  int width = kScatterWidth;
};

LegendLayout legend_layout(const std::vector<std::string>& texts) {
  LegendLayout layout;
  const int lines = std::max<int>(1, static_cast<int>(texts.size()));
  layout.rows = std::max(1, (kScatterHeight - kLegendMargins) / kLegendLine);
  const int columns = (lines + layout.rows - 1) / layout.rows;
  std::size_t longest = 5;  // the title "Group"
  for (const std::string& text : texts) longest = std::max(longest, text.size());
  const double legend = columns * (kLegendSample + kLegendCharacter * static_cast<double>(longest));
  layout.width = std::max(kScatterWidth, static_cast<int>(std::ceil(legend / kMostLegendShare)));
  return layout;
}

std::vector<std::string> legend_texts(const std::vector<Group>& groups, const PointStyles& styles) {
  std::vector<std::string> texts;
  if (styles.legend_is_groups) {
    for (const Group& group : groups) texts.push_back(group.name);
  } else {
    for (const LegendLine& line : styles.legend) texts.push_back(line.text);
  }
  return texts;
}

std::string scatter_body(const PlotData& data, const Figure& figure,
                         const std::vector<Group>& groups, const ScatterBlocks& blocks,
                         const ScatterRequest& request, const PointStyles& styles,
                         const LegendLayout& legend) {
  std::string body = "data = " + gnuplot_quoted(figure.name + ".dat") +
                     "\n"
                     "set datafile separator tab\n"
                     "set border lc rgb '#555555'\n"
                     "set grid lc rgb '#ececec' lt 1\n"
                     "set xzeroaxis lt 1 lc rgb '#bbbbbb'\n"
                     "set yzeroaxis lt 1 lc rgb '#bbbbbb'\n"
                     "set tics nomirror\n"
                     "set offsets graph 0.04, graph 0.04, graph 0.04, graph 0.04\n";
  if (request.equal_axes) body += "# One unit is as long on both axes.\nset size ratio -1\n";
  body += "set xlabel " + gnuplot_quoted(axis_title(data, request.x_component)) + "\nset ylabel " +
          gnuplot_quoted(axis_title(data, request.y_component)) +
          "\n"
          "set key outside right top vertical Left reverse samplen 1 spacing 1.3 maxrows " +
          std::to_string(legend.rows) + (styles.legend_is_groups ? " title 'Group'\n" : "\n");
  return body + plot_clauses(data, groups, blocks, styles);
}

std::string outline_caption(EllipseKind kind) {
  const std::string fewest = std::to_string(kFewestForEllipse);
  switch (kind) {
    case EllipseKind::data:
      return ", the line its 95 % data ellipse: the points p with (p - m)' S^-1 (p - m) = 5.991, "
             "m the group's centroid and S the covariance of its scores with divisor n - 1, a "
             "radius of sqrt(5.991) = 2.448 in the units of S, the chi-square quantile with 2 "
             "degrees of freedom at 0.95 (not drawn for a group of fewer than " +
             fewest + " specimens)";
    case EllipseKind::mean:
      return ", the line the 95 % confidence ellipse of its mean: the same as the data ellipse "
             "with the covariance S divided by n, (p - m)' (S / n)^-1 (p - m) = 5.991 (divisor "
             "n - 1 in S, radius sqrt(5.991) = 2.448; not drawn for a group of fewer than " +
             fewest + " specimens)";
    case EllipseKind::hull:
      return ", the line its convex hull, the smallest convex polygon that holds all its points "
             "(not drawn for a group of fewer than " +
             fewest + " specimens or one whose points lie on a line)";
    case EllipseKind::none:
      break;
  }
  return "";
}

std::string scatter_caption(const PlotData& data, const ScatterRequest& request,
                            const PointStyles& styles, const ScatterBlocks& blocks) {
  std::string text = "The scores of the " + std::to_string(data.rows) + " specimens on " +
                     axis_title(data, request.x_component) + " and " +
                     axis_title(data, request.y_component) + ". " + styles.caption + " ";
  text += "The large outlined symbol marks the centroid of each group of two or more";
  text += outline_caption(request.outline) + ".";
  text += " Hover over a point to see its row, label, group and scores.";
  if (request.equal_axes) text += " One unit is as long on both axes.";
  if (blocks.arrows_block >= 0) {
    text += " The arrows are the variables' loadings on the two components multiplied by " +
            number_text(blocks.arrow_scale) +
            ", so that the longest reaches 80 % of the largest score along its axis; their "
            "lengths compare with each other, not with the scores.";
  } else if (request.biplot) {
    text += " No loading arrows: the report holds no table for one of the two components.";
  }
  if (!request.labels.any) return text;
  const LabelRequest& labels = request.labels;
  const bool old_rule = labels.rows.empty() && labels.labels.empty() && !labels.farthest;
  if (old_rule && data.rows > kMostLabels) {
    text += " Labels (or row numbers) name the " + std::to_string(kMostLabels) +
            " specimens farthest from their group's centroid, in the units of its ellipse; the "
            "data file beside the page holds every label.";
  } else if (old_rule) {
    text += " Each point carries its specimen's label (or row number).";
  } else {
    text += " Labels (or row numbers) name the " + std::to_string(blocks.labelled.size()) +
            " specimens asked for";
    if (labels.farthest) {
      text += ", among them the " + std::to_string(*labels.farthest) +
              " farthest from their group's centroid in the units of its covariance";
    }
    text += ".";
  }
  return text;
}

// "PC2 (shape 1)"
std::string component_name(const PlotData& data, int component) {
  return "PC" + std::to_string(component) + " (" + component_role(data.method, component) + ")";
}

std::string tooltip(const PlotData& data, int specimen, const ScatterRequest& request) {
  const auto at = static_cast<std::size_t>(specimen);
  std::string text = "row " + std::to_string(specimen + 1);
  if (!data.labels.empty() && !data.labels[at].empty()) text += ", label " + data.labels[at];
  if (!data.groups.empty()) {
    text += ", group " + (data.groups[at].empty() ? std::string(kNoGroupName) : data.groups[at]);
    if (at < data.factors.size() && data.factor_names.size() > 1) {
      text += " (";
      for (std::size_t f = 0; f < data.factor_names.size(); ++f) {
        if (f > 0) text += ", ";
        text +=
            data.factor_names[f] + " " + (f < data.factors[at].size() ? data.factors[at][f] : "");
      }
      text += ")";
    }
  }
  const Point p = score_point(data, specimen, request);
  text += "; PC" + std::to_string(request.x_component) + " " +
          number_text(static_cast<float>(p.x)) + ", PC" + std::to_string(request.y_component) +
          " " + number_text(static_cast<float>(p.y));
  // A control character has no place in the picture's text.
  return comment_text(text);
}

}  // namespace

LabelRequest parse_label_request(const std::string& text) {
  LabelRequest request;
  request.any = true;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string item = text.substr(start, comma - start);
    start = comma + 1;
    if (item.empty()) continue;
    if (item.starts_with("farthest:")) {
      const auto count = whole_number(std::string_view(item).substr(9));
      if (!count) {
        throw sizepca::DataError("--label-points: \"" + item +
                                 "\" is not farthest: and a count from 1 up");
      }
      request.farthest = *count;
      continue;
    }
    const std::size_t dash = item.find('-');
    if (const auto row = whole_number(item)) {
      request.rows.push_back({*row, *row});
    } else if (dash != std::string::npos && whole_number(std::string_view(item).substr(0, dash)) &&
               whole_number(std::string_view(item).substr(dash + 1))) {
      const int first = *whole_number(std::string_view(item).substr(0, dash));
      const int last = *whole_number(std::string_view(item).substr(dash + 1));
      if (last < first) {
        throw sizepca::DataError("--label-points: \"" + item + "\" is a range that runs backwards");
      }
      request.rows.push_back({first, last});
    } else {
      request.labels.push_back(item);
    }
  }
  return request;
}

std::vector<int> labelled_specimens(const PlotData& data, const std::vector<Group>& groups,
                                    const LabelRequest& request, int x_component, int y_component) {
  if (!request.any) return {};
  const bool old_rule = request.rows.empty() && request.labels.empty() && !request.farthest;
  std::set<int> chosen;
  if (old_rule) {
    auto far = farthest_specimens(data, groups, x_component, y_component,
                                  static_cast<std::size_t>(kMostLabels));
    chosen.insert(far.begin(), far.end());
  }
  for (const auto& [first, last] : request.rows) {
    if (last > data.rows) {
      throw sizepca::DataError("--label-points: row " + std::to_string(last) + " is beyond the " +
                               std::to_string(data.rows) + " specimens");
    }
    for (int row = first; row <= last; ++row) chosen.insert(row - 1);
  }
  for (const std::string& label : request.labels) {
    bool found = false;
    for (std::size_t i = 0; i < data.labels.size(); ++i) {
      if (data.labels[i] == label) {
        chosen.insert(static_cast<int>(i));
        found = true;
      }
    }
    if (!found) {
      throw sizepca::DataError("--label-points: no specimen has the label \"" + label + "\"" +
                               (data.labels.empty() ? " (no specimens table is given)" : ""));
    }
  }
  if (request.farthest) {
    auto far = farthest_specimens(data, groups, x_component, y_component,
                                  static_cast<std::size_t>(*request.farthest));
    chosen.insert(far.begin(), far.end());
  }
  return {chosen.begin(), chosen.end()};
}

Figure scatter_figure(const PlotData& data, const std::vector<Group>& groups,
                      const ScatterRequest& request, const std::string& stem) {
  const PointStyles styles = point_styles(data, groups, request.colour, request.shape);
  const ScatterBlocks blocks = scatter_blocks(data, groups, request);
  const LegendLayout legend = legend_layout(legend_texts(groups, styles));
  Figure figure;
  figure.name = stem + "-scores-" + std::to_string(request.x_component) + "-" +
                std::to_string(request.y_component);
  figure.heading = "Scores on " + component_name(data, request.x_component) + " and " +
                   component_name(data, request.y_component);
  figure.caption = scatter_caption(data, request, styles, blocks);
  figure.data = scatter_data(data, groups, blocks, request);
  figure.body = scatter_body(data, figure, groups, blocks, request, styles, legend);
  figure.width = legend.width;
  figure.height = kScatterHeight;
  for (int i = 0; i < data.rows; ++i) figure.tooltips.push_back(tooltip(data, i, request));
  return figure;
}

}  // namespace plot
