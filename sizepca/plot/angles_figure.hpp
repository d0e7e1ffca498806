// VUZEDI's listing of the angles between two sets of eigenvectors, read back and drawn as a heat
// map: rows the first file's eigenvectors, columns the second's, the angle in each cell.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sizepca/plot/figure.hpp"

namespace plot {

struct Angles {
  std::string listing;     // the file as named on the command line
  std::string first_file;  // the two eigenvector files, as the listing names them
  std::string second_file;
  int rows = 0;                 // eigenvectors of the first file
  int columns = 0;              // eigenvectors of the second
  std::vector<double> degrees;  // rows x columns, row by row
};

// Reads VUZEDI's output file: every "THE ANGLE BETWEEN MATRIX 1, EIGENVECTOR i AND" with the
// "MATRIX 2, EIGENVECTOR j IS: angle" under it. A file without a single pair, or one that does
// not give every pair of its largest i and j, is a sizepca::DataError.
Angles read_angles(const std::filesystem::path& file);
Angles parse_angles(std::string_view text, std::string_view name);

Figure angles_figure(const Angles& angles, const std::string& stem);

// The colour scale of every heat map of angles, in gnuplot's words: dark for small angles (the
// same direction), light for right angles, 0 to 90 degrees.
inline constexpr std::string_view kAngleColourScale =
    "# Dark for small angles (the same direction), light for right angles.\n"
    "set palette defined (0 '#08306b', 30 '#4292c6', 60 '#c6dbef', 90 '#f7fbff')\n"
    "set cbrange [0:90]\n"
    "set cbtics 0, 15, 90\n"
    "set cblabel 'Angle (degrees)'\n";

}  // namespace plot
