// How the points of a scatter are told apart: which factor gives the colour, which the symbol,
// the legend lines that say so, and the caption's words for it.
#include "sizepca/plot/point_styles.hpp"

#include <map>

#include "sizepca/table/files/error.hpp"

namespace plot {
namespace {

// One colour and one filled circle for points that nothing tells apart.
constexpr GroupStyle kAlike = {0x0072b2, 7};
// The symbols of a factor that gives only the symbol are drawn in this grey in the legend.
constexpr std::uint32_t kSymbolGrey = 0x555555;

Factor factor_of(std::string name, const std::vector<std::string>& cells) {
  Factor factor{std::move(name), {}, {}};
  std::map<std::string, int> index_of;
  for (const std::string& cell : cells) {
    const std::string level = cell.empty() ? kNoGroupName : cell;
    auto [place, added] = index_of.try_emplace(level, static_cast<int>(factor.levels.size()));
    if (added) factor.levels.push_back(level);
    factor.level_of.push_back(place->second);
  }
  return factor;
}

Factor joined_factor(const PlotData& data) {
  if (data.groups.empty()) {
    return factor_of(kJoinedGroupName, std::vector<std::string>(static_cast<std::size_t>(data.rows),
                                                                std::string(kAllSpecimensName)));
  }
  return factor_of(kJoinedGroupName, data.groups);
}

Factor column_factor(const PlotData& data, std::size_t column) {
  std::vector<std::string> cells;
  for (const auto& factors : data.factors) {
    cells.push_back(column < factors.size() ? factors[column] : std::string());
  }
  return factor_of(data.factor_names[column], cells);
}

int level_of_group(const Factor& factor, const Group& group) {
  return group.members.empty() ? 0 : factor.level_of[static_cast<std::size_t>(group.members[0])];
}

std::string count_text(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Colour and symbol both by one factor of at most kMostStyledLevels levels.
PointStyles styled_by(const Factor& factor, const std::vector<Group>& groups, bool joined) {
  PointStyles styles;
  for (const Group& group : groups)
    styles.of_group.push_back(group_style(level_of_group(factor, group)));
  styles.legend_is_groups = joined;
  if (!joined) styles.legend.push_back({factor.name, 0, 0});
  for (std::size_t l = 0; l < factor.levels.size(); ++l) {
    const GroupStyle style = group_style(static_cast<int>(l));
    styles.legend.push_back({factor.levels[l], style.colour, style.point_type});
  }
  return styles;
}

PointStyles all_alike(const std::vector<Group>& groups) {
  PointStyles styles;
  styles.of_group.assign(groups.size(), kAlike);
  styles.legend.push_back(
      {count_text(groups.size(), "group", "groups"), kAlike.colour, kAlike.point_type});
  return styles;
}

PointStyles one_factor(const PlotData& data, const Factor& factor,
                       const std::vector<Group>& groups) {
  const bool joined = factor.name == kJoinedGroupName;
  const std::size_t levels = factor.levels.size();
  if (levels <= static_cast<std::size_t>(kMostStyledLevels)) {
    PointStyles styles = styled_by(factor, groups, joined);
    if (data.groups.empty()) {
      styles.caption = "Without a specimens table all specimens form one group.";
    } else if (joined) {
      styles.caption = "Colour and symbol show the " + count_text(levels, "group", "groups") + ".";
    } else {
      styles.caption = "Colour and symbol show " + factor.name + " (" +
                       count_text(levels, "level", "levels") + ").";
    }
    return styles;
  }
  const std::string many =
      "The " + std::to_string(levels) + (joined ? " groups" : " levels of " + factor.name) +
      " are more than colour and symbol tell apart (" + std::to_string(kMostStyledLevels) + "): ";
  if (joined && !data.factor_names.empty()) {
    const Factor first = column_factor(data, 0);
    if (first.levels.size() <= static_cast<std::size_t>(kMostStyledLevels) &&
        first.levels.size() < levels) {
      PointStyles styles = styled_by(first, groups, false);
      styles.caption = many + "colour and symbol show the first group column, " + first.name +
                       " (" + count_text(first.levels.size(), "level", "levels") +
                       "); hover over a point to see its group.";
      return styles;
    }
  }
  PointStyles styles = all_alike(groups);
  styles.caption = many + "all points are drawn in one colour; hover over a point to see its " +
                   (joined ? "group." : factor.name + ".");
  return styles;
}

// Colour by one factor and symbol by another.
PointStyles two_factors(const Factor& colour, const Factor& shape,
                        const std::vector<Group>& groups) {
  const std::size_t colours = colour.levels.size();
  const std::size_t shapes = shape.levels.size();
  const bool by_colour = colours <= static_cast<std::size_t>(kMostStyledLevels);
  const bool by_shape = shapes <= static_cast<std::size_t>(kMostStyledLevels);
  PointStyles styles;
  for (const Group& group : groups) {
    GroupStyle style = kAlike;
    if (by_colour) style.colour = palette_colour(level_of_group(colour, group));
    if (by_shape) style.point_type = palette_point_type(level_of_group(shape, group));
    styles.of_group.push_back(style);
  }
  // "Colour shows species (3 levels)." or, for a factor of too many levels, what stands instead.
  const auto describe = [&](const Factor& factor, bool shown, int palette, const char* what,
                            const char* alike) {
    const std::size_t levels = factor.levels.size();
    const std::string named = factor.name + " (" + count_text(levels, "level", "levels") + ")";
    if (!shown) {
      return named + " has more levels than " + std::to_string(kMostStyledLevels) + " for the " +
             what + "s to tell apart: all points take " + alike +
             "; hover over a point to see its " + factor.name + ". ";
    }
    std::string text = std::string(what) + " shows " + named;
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
    if (levels > static_cast<std::size_t>(palette)) {
      text += "; the " + std::to_string(palette) + " " + what + "s repeat from level " +
              std::to_string(palette + 1) + " on";
    }
    return text + ". ";
  };
  styles.caption = describe(colour, by_colour, kPaletteColours, "colour", "one colour") +
                   describe(shape, by_shape, kPaletteShapes, "symbol", "one symbol");
  styles.caption.pop_back();
  styles.legend.push_back({colour.name, 0, 0});
  if (by_colour) {
    for (std::size_t l = 0; l < colours; ++l) {
      styles.legend.push_back(
          {colour.levels[l], palette_colour(static_cast<int>(l)), kAlike.point_type});
    }
  } else {
    styles.legend.push_back(
        {count_text(colours, "level", "levels"), kAlike.colour, kAlike.point_type});
  }
  styles.legend.push_back({shape.name, 0, 0});
  if (by_shape) {
    for (std::size_t l = 0; l < shapes; ++l) {
      styles.legend.push_back(
          {shape.levels[l], kSymbolGrey, palette_point_type(static_cast<int>(l))});
    }
  } else {
    styles.legend.push_back(
        {count_text(shapes, "level", "levels"), kSymbolGrey, kAlike.point_type});
  }
  return styles;
}

}  // namespace

Factor factor_named(const PlotData& data, const std::string& name) {
  for (std::size_t f = 0; f < data.factor_names.size(); ++f) {
    if (data.factor_names[f] == name) return column_factor(data, f);
  }
  if (name.empty() || name == kJoinedGroupName) return joined_factor(data);
  std::string known = "\"group\"";
  for (const std::string& column : data.factor_names) known += ", \"" + column + "\"";
  throw sizepca::DataError(
      "\"" + name + "\" is not a group column of the specimens table (it has " + known + ")");
}

PointStyles point_styles(const PlotData& data, const std::vector<Group>& groups,
                         const std::string& colour, const std::string& shape) {
  const Factor by_colour = factor_named(data, colour);
  const Factor by_shape = factor_named(data, shape);
  if (by_colour.name == by_shape.name) return one_factor(data, by_colour, groups);
  return two_factors(by_colour, by_shape, groups);
}

}  // namespace plot
