// VUZEDI's listing of the angles between two sets of eigenvectors, read back and drawn as a heat
// map: rows the first file's eigenvectors, columns the second's, the angle in each cell.
#include "sizepca/plot/angles_figure.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

#include "sizepca/plot/plot_text.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/files/whole_file.hpp"

namespace plot {
namespace {

using sizepca::fail;

// These phrases end in a space, while the lines compared with them have been trimmed; parse_angles
// therefore trims kFirst and kFollows before matching. kSecond keeps its space, so something must
// follow it on the line.
constexpr std::string_view kFirst = "THE ANGLE BETWEEN MATRIX 1, EIGENVECTOR ";
constexpr std::string_view kSecond = "MATRIX 2, EIGENVECTOR ";
constexpr std::string_view kFollows = " ARE AS FOLLOWS: ";

// A cell this wide in pixels holds its angle ("89.9").
constexpr int kCellWithValue = 34;

// The result is a view into the caller's text, which must outlive it. A carriage return is dropped
// at the back only.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Eigenvector numbers count from 1, so zero and negative values give nothing, as do an empty text,
// an overflow and trailing characters such as "3x".
std::optional<int> whole(std::string_view text) {
  text = trimmed(text);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

std::optional<double> decimal(std::string_view text) {
  text = trimmed(text);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Splits at LF, CR or CR LF, the last pair counting as one break so that line numbers in messages
// stay right. Blank lines are kept for the same reason; the views point into `text`.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') {
      ++start;
    }
  }
  return lines;
}

// `line` is an index from 0; the message shows it counted from 1.
std::string where(std::string_view name, std::size_t line) {
  return std::string(name) + ":" + std::to_string(line + 1) + ": ";
}

std::string angle_text(double degrees) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", degrees);
  return text;
}

}  // namespace

// Pairs are collected in a map first, because rows and columns are known only once the largest
// numbers have been seen; the map is then laid out row by row. Lines that match neither pattern
// are skipped.
Angles parse_angles(std::string_view text, std::string_view name) {
  Angles angles;
  angles.listing = std::string(name);
  std::map<std::pair<int, int>, double> found;
  const std::vector<std::string_view> lines = lines_of(text);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::string_view line = trimmed(lines[l]);
    // The file names come from the first title line that holds " AND "; once first_file is set,
    // later titles no longer enter this branch.
    if (angles.first_file.empty() && line.ends_with(trimmed(kFollows))) {
      const std::string_view files = line.substr(0, line.size() - trimmed(kFollows).size());
      const std::size_t and_at = files.find(" AND ");
      if (and_at != std::string_view::npos) {
        angles.first_file = std::string(trimmed(files.substr(0, and_at)));
        angles.second_file = std::string(trimmed(files.substr(and_at + 5)));
      }
      continue;
    }
    if (!line.starts_with(trimmed(kFirst))) continue;
    std::string_view rest = line.substr(trimmed(kFirst).size());
    if (!rest.ends_with("AND")) fail(where(name, l) + "no \"AND\" after the eigenvector");
    // For "... EIGENVECTOR 3 AND" the rest is " 3 AND"; cutting the last three characters leaves "
    // 3 ", which whole() trims and reads as 3.
    const auto row = whole(rest.substr(0, rest.size() - 3));
    if (!row) fail(where(name, l) + "\"" + std::string(rest) + "\" holds no eigenvector number");
    if (l + 1 >= lines.size() || !trimmed(lines[l + 1]).starts_with(kSecond)) {
      fail(where(name, l + 1) + "no \"MATRIX 2, EIGENVECTOR\" line after it");
    }
    // "MATRIX 2, EIGENVECTOR 4 IS: 89.9" leaves "4 IS: 89.9": the column is read before "IS:" and
    // the angle from the three characters after its start.
    rest = trimmed(lines[l + 1]).substr(kSecond.size());
    const std::size_t is = rest.find("IS:");
    const auto column = is == std::string_view::npos ? std::nullopt : whole(rest.substr(0, is));
    const auto degrees = is == std::string_view::npos ? std::nullopt : decimal(rest.substr(is + 3));
    if (!column || !degrees) {
      fail(where(name, l + 1) + "\"" + std::string(rest) +
           "\" is not an eigenvector number and an angle");
    }
    // A pair listed again replaces its earlier angle.
    found[{*row, *column}] = *degrees;
    angles.rows = std::max(angles.rows, *row);
    angles.columns = std::max(angles.columns, *column);
    // The second line of the pair has been consumed, so the loop must step over it.
    ++l;
  }
  // Past this check rows and columns are at least 1, which angles_figure needs for its division by
  // columns.
  if (found.empty()) fail(std::string(name) + ": holds no angle between two eigenvectors");
  for (int i = 1; i <= angles.rows; ++i) {
    for (int j = 1; j <= angles.columns; ++j) {
      const auto at = found.find({i, j});
      // Pairs (1,1), (1,2) and (2,1) make a 2 by 2 table, so the absent (2,2) stops here instead
      // of shifting the angles stored after it.
      if (at == found.end()) {
        fail(std::string(name) + ": no angle between eigenvector " + std::to_string(i) +
             " of the first file and eigenvector " + std::to_string(j) + " of the second");
      }
      angles.degrees.push_back(at->second);
    }
  }
  return angles;
}

Angles read_angles(const std::filesystem::path& file) {
  const std::string text = sizepca::read_whole_file(file);
  return parse_angles(text, file.string());
}

// Needs at least one column and rows x columns angles, as parse_angles leaves them. The body only
// names the data file, so its text and the data must agree on the order of the fields.
Figure angles_figure(const Angles& angles, const std::string& stem) {
  Figure figure;
  figure.name = stem + "-angles";
  figure.heading = "Angles between the eigenvectors";
  figure.width = std::max(640, 200 + 30 * angles.columns);
  figure.height = std::max(360, 130 + 26 * angles.rows);
  // About 200 pixels go to what surrounds the cells. With 12 columns the width is 640 and a cell
  // gets 440 / 12 = 36 pixels, enough for a value; with 13 it gets 33, and the values are left
  // out.
  const bool values = (figure.width - 200) / angles.columns >= kCellWithValue;
  figure.data = "# The angles in degrees between the eigenvectors of " +
                comment_text(angles.first_file) + " (rows) and " +
                comment_text(angles.second_file) + " (columns), from " +
                comment_text(angles.listing) + "\n# column\trow\tangle\tangle shown\n";
  // The angles are stored row by row but written column by column, with a blank line after each
  // column to separate the scans of the grid. In a table of 3 columns, row 2 and column 3 read
  // index 1 * 3 + 2 = 5.
  for (int j = 1; j <= angles.columns; ++j) {
    for (int i = 1; i <= angles.rows; ++i) {
      const double degrees =
          angles.degrees[static_cast<std::size_t>((i - 1) * angles.columns + (j - 1))];
      figure.data += std::to_string(j) + '\t' + std::to_string(i) + '\t' + number_text(degrees) +
                     '\t' + data_field(angle_text(degrees)) + '\n';
    }
    figure.data += '\n';
  }
  // The half units around the ranges show the outer cells whole, since image cells are centred on
  // whole numbers. The y range runs downwards to put row 1 at the top, as in a printed matrix.
  figure.body = "data = " + gnuplot_quoted(figure.name + ".dat") +
                "\n"
                "set datafile separator tab\n"
                "set border lc rgb '#555555'\n"
                "set xrange [0.5:" +
                std::to_string(angles.columns) + ".5]\nset yrange [" + std::to_string(angles.rows) +
                ".5:0.5]\n"
                "set xtics 1, 1 nomirror scale 0\n"
                "set ytics 1, 1 nomirror scale 0\n"
                "set xlabel " +
                gnuplot_quoted("Eigenvector of " + angles.second_file) + "\nset ylabel " +
                gnuplot_quoted("Eigenvector of " + angles.first_file) + "\n" +
                std::string(kAngleColourScale) +
                "unset key\n"
                "plot data using 1:2:3 with image pixels";
  if (values) {
    // The fourth field is the rounded text and the third the angle that picks its colour: white
    // below 45 degrees, where the palette is dark, and dark ink from 45 up.
    figure.body +=
        ", \\\n     data using 1:2:4:($3 < 45 ? 0xffffff : 0x1d2530) with labels font ',9' "
        "tc rgb variable";
  }
  figure.body += "\n";
  figure.caption = "The angle in degrees between eigenvector i of " + angles.first_file +
                   " (row i) and eigenvector j of " + angles.second_file +
                   " (column j), as VUZEDI lists them in " + angles.listing +
                   ": 0 for the same direction, 90 for none in common (the sign of an "
                   "eigenvector does not matter).";
  figure.caption += values ? " Each cell shows its angle to one decimal."
                           : " The cells are too small for their values: the data file beside "
                             "the page holds them.";
  return figure;
}

}  // namespace plot
