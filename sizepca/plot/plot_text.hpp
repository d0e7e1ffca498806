// Text that goes into gnuplot scripts, gnuplot data files and the HTML page, made safe for each,
// and the wording shared by the figures and the page.
#pragma once

#include <string>
#include <string_view>

#include "sizepca/plot/plot_data.hpp"

namespace plot {

// A gnuplot double-quoted string that gnuplot reads back as `text`: letters, digits, blanks and
// a few marks stand as they are, every other byte is an octal escape (\042 for a quote), so that
// nothing in a name can end the string, start a macro or add a command. A control character
// becomes a blank: it would end the line or make the picture's text invalid.
std::string gnuplot_quoted(std::string_view text);

// A text field of a tab-separated gnuplot data file: the same quoted string, which gnuplot reads
// from a data file with the same escapes (an unquoted field would lose its backslashes and the
// blanks at its ends).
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
