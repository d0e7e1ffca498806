// Text that goes into gnuplot scripts, gnuplot data files and the HTML page, made safe for each,
// and the wording shared by the figures and the page.
#pragma once

#include <string>
#include <string_view>

#include "sizepca/plot/plot_data.hpp"

namespace plot {

// A gnuplot single-quoted string: no escapes are processed inside it, a quote is doubled, and a
// line break (which would end the command) becomes a blank, so that no name can add a command.
std::string gnuplot_quoted(std::string_view text);

// A text field of a tab-separated gnuplot data file: tabs and line breaks become blanks.
std::string data_field(std::string_view text);

// A comment line's text: line breaks become blanks, so the comment cannot end early.
std::string comment_text(std::string_view text);

// Text for HTML content and attribute values: & < > " ' as character references.
std::string html_escaped(std::string_view text);

// The shortest decimal text that reads back to the same float.
std::string number_text(float value);
// A derived value (a mean, an outline point) to seven significant digits.
std::string number_text(double value);

// "size" for component 1, then "shape 1", "shape 2", ... (SHAPEPC) or "general 1", ... (GENCOMP).
std::string component_role(Method method, int component);

// A percentage of variance as the captions and axes show it: two decimals, or two significant
// digits below 0.01 so that a small share does not read as zero.
std::string percent_text(double percent);

// "PC2 (shape 1): 2.39 % of variance"
std::string axis_title(const PlotData& data, int component);

}  // namespace plot
