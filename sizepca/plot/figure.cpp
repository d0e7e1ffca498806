// A figure as it is written beside the page: its data file, the gnuplot script that draws it from
// that file, and what the page says about it.
#include "sizepca/plot/figure.hpp"

#include <array>
#include <cstdio>

#include "sizepca/plot/plot_text.hpp"

namespace plot {
namespace {

// Written as 0xRRGGBB, and a group's number picks its place, so reordering recolours existing
// figures. The lengths of this table and the next are repeated in figure.hpp as kPaletteColours
// and kPaletteShapes.
constexpr std::array<std::uint32_t, 8> kColours = {0x0072b2, 0xd55e00, 0x009e73, 0xcc79a7,
                                                   0xe69f00, 0x56b4e9, 0x666666, 0xf0e442};
// Filled circle, square, triangle, inverted triangle, diamond, pentagon.
constexpr std::array<int, 6> kPointTypes = {7, 5, 9, 11, 13, 15};

// Turns the figure's pixel size into each terminal's own unit: 720 x 480 is 720,480 for SVG,
// 7.50in,5.00in for PDF and 1440,960 for PNG, whose fonts and lines are doubled to match. With
// noenhanced, an underscore or caret in a name is drawn as it stands.
std::string terminal_line(const Figure& figure, FigureFormat format) {
  char line[160];
  switch (format) {
    case FigureFormat::svg:
      std::snprintf(line, sizeof line,
                    "set terminal svg size %d,%d dynamic noenhanced font 'DejaVu Sans,12' "
                    "background '#ffffff'",
                    figure.width, figure.height);
      break;
    case FigureFormat::pdf:
      // 96 pixels to the inch, so that a figure keeps its proportions and its lettering.
      std::snprintf(line, sizeof line,
                    "set terminal pdfcairo size %.2fin,%.2fin noenhanced font 'DejaVu Sans,9'",
                    figure.width / 96.0, figure.height / 96.0);
      break;
    case FigureFormat::png:
      std::snprintf(line, sizeof line,
                    "set terminal pngcairo size %d,%d noenhanced font 'DejaVu Sans,12' "
                    "fontscale 2 linewidth 2 background '#ffffff'",
                    figure.width * 2, figure.height * 2);
      break;
  }
  return line;
}

}  // namespace

std::string_view extension(FigureFormat format) {
  switch (format) {
    case FigureFormat::svg:
      return "svg";
    case FigureFormat::pdf:
      return "pdf";
    case FigureFormat::png:
      return "png";
  }
  return "svg";
}

// The terminal and output must be set before the body, whose plot command draws at once.
std::string script_text(const Figure& figure, FigureFormat format, std::string_view output) {
  std::string script = "# " + comment_text(figure.heading) + "\n";
  script += "# Draws " + comment_text(output) + " from " + comment_text(figure.name) +
            ".dat; run it in this folder: gnuplot " + comment_text(figure.name) + ".gp\n";
  script += "# For another format change the two lines below, for example to\n";
  script += "#   set terminal pdfcairo size 7.5in,5in font 'DejaVu Sans,9'\n";
  script += terminal_line(figure, format) + "\n";
  script += "set output " + gnuplot_quoted(output) + "\n\n";
  script += figure.body;
  return script;
}

GroupStyle group_style(int group) {
  return {palette_colour(group), palette_point_type(group)};
}

// Numbers past the table start again: level 9 has the colour of level 1. Colours repeat after 8
// and shapes after 6, so group 8 shares group 0's colour but has shape 2, and both coincide only
// after 24.
std::uint32_t palette_colour(int level) {
  return kColours[static_cast<std::size_t>(level) % kColours.size()];
}

int palette_point_type(int level) {
  return kPointTypes[static_cast<std::size_t>(level) % kPointTypes.size()];
}

std::string colour_text(std::uint32_t colour) {
  // Room for "#", six digits and the closing null; the mask keeps it to six, and %06x keeps
  // leading zeros, as in #0072b2.
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(colour & 0xffffff));
  return text;
}

}  // namespace plot
