// A figure as it is written beside the page: its data file, the gnuplot script that draws it from
// that file, and what the page says about it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sizepca/plot/plot_data.hpp"

namespace plot {

struct Figure {
  std::string name;     // the stem of its files: NAME.dat, NAME.gp, NAME.svg
  std::string heading;  // the page's heading above it
  std::string caption;  // the page's text below it
  std::string data;     // the data file
  std::string body;     // the script after its terminal lines
  int width = 720;      // size of the SVG in pixels; the other formats keep its proportions
  int height = 480;
  // For a scatter: the tooltip of each specimen's point, by row (the points' hypertext is the
  // row number, and the page shows this text in its place).
  std::vector<std::string> tooltips;
};

// "svg", "pdf" or "png": the extension of a figure file.
std::string_view extension(FigureFormat format);

// The whole script: a comment saying how to re-draw the figure, the terminal and output lines for
// `format` writing `output`, then the figure's body.
std::string script_text(const Figure& figure, FigureFormat format, std::string_view output);

// The colour and gnuplot point type of the group with this number (0-based): eight colours that
// stay apart for colour-blind readers and six shapes, so that 24 groups differ in both.
struct GroupStyle {
  std::uint32_t colour;  // 0xRRGGBB
  int point_type;        // a filled shape; point_type - 1 is its outline
};
GroupStyle group_style(int group);

// The colour and the point type of a level of a factor that gives only one of them.
std::uint32_t palette_colour(int level);
int palette_point_type(int level);
inline constexpr int kPaletteColours = 8;
inline constexpr int kPaletteShapes = 6;

// "#rrggbb"
std::string colour_text(std::uint32_t colour);

}  // namespace plot
