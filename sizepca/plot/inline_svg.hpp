// A figure's SVG made fit to stand inside an HTML page beside others.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plot {

// The <svg> element of an SVG document, without the XML declaration before it, with every id
// and every reference to one (href="#...", url(#...)) given `prefix`, so that the figures on one
// page never share an id. A browser shows an SVG <title> as the tooltip of what it names: the
// picture's first title becomes `title`, and the titles gnuplot gives its plot elements after
// their ids ("gnuplot_plot_3") are left out; with an empty `title` the picture keeps its titles
// as they are (a scatter's, its points' tooltips). Throws
// sizepca::DataError when the text holds no <svg> element.
std::string inline_svg(std::string_view document, std::string_view prefix, std::string_view title);

// gnuplot's SVG of a scatter with each point's hypertext (its row number, drawn for a script that
// the page does not run) turned into an SVG <title> holding `tooltips[row - 1]`, which any
// browser shows on hover; the titles gnuplot gives the picture and its plot elements are left
// out, so that the picture's titles are its points', and so are the groups that hold nothing.
std::string with_tooltips(std::string_view document, const std::vector<std::string>& tooltips);

}  // namespace plot
