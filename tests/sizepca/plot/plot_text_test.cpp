// Names and labels made safe for gnuplot scripts, data files and HTML, and the wording of the
// axes from the report's percentages.
#include "sizepca/plot/plot_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace plot {
namespace {

struct TextCase {
  std::string text;
  std::string quoted;  // as a gnuplot string, in a script or a data file
  std::string html;
};

// A gnuplot string keeps letters, digits, blanks and - _ . , : ( ) % + / = as they are and writes
// every other byte as a backslash and three octal digits; a control character is a blank.
TEST(PlotText, UserTextIsQuotedForEachPlace) {
  const TextCase cases[] = {
      {"B M", "\"B M\"", "B M"},
      {"it's", "\"it\\047s\"", "it&#39;s"},
      {"'s Hertogenbosch", "\"\\047s Hertogenbosch\"", "&#39;s Hertogenbosch"},
      {"a\nb\tc\rd\x7f", "\"a b c d \"", "a\nb\tc\rd\x7f"},
      {"x\" ; system(\"touch pwned\") ; \"",
       "\"x\\042 \\073 system(\\042touch pwned\\042) \\073 \\042\"",
       "x&quot; ; system(&quot;touch pwned&quot;) ; &quot;"},
      {"<b>&</b>", "\"\\074b\\076\\046\\074/b\\076\"", "&lt;b&gt;&amp;&lt;/b&gt;"},
      {"\\n $x @{}^_", "\"\\134n \\044x \\100\\173\\175\\136_\"", "\\n $x @{}^_"},
      {"a-b_c.d,e:f(g)h%i+j/k=l", "\"a-b_c.d,e:f(g)h%i+j/k=l\"", "a-b_c.d,e:f(g)h%i+j/k=l"},
      {"\xc3\xa9", "\"\\303\\251\"", "\xc3\xa9"},
      // gnuplot would read "\0427" as one escape: a digit after an escape is escaped too.
      {"\"7 '12", "\"\\042\\067 \\047\\061\\062\"", "&quot;7 &#39;12"},
      {"", "\"\"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gnuplot_quoted(c.text), c.quoted) << c.text;
    EXPECT_EQ(data_field(c.text), c.quoted) << c.text;
    EXPECT_EQ(html_escaped(c.text), c.html) << c.text;
  }
}

TEST(PlotText, PercentsShowTwoDecimalsAndSmallSharesTwoDigits) {
  const std::pair<double, std::string> cases[] = {
      {96.56541, "96.57"},  {2.385994, "2.39"}, {0.8147983, "0.81"},
      {0.03000908, "0.03"}, {0.01, "0.01"},     {0.004, "0.004"},
      {2.0e-7, "2e-07"},    {0, "0.00"},        {100, "100.00"},
  };
  for (const auto& [percent, text] : cases) EXPECT_EQ(percent_text(percent), text) << percent;
}

TEST(PlotText, AxisTitlesNameComponentRoleAndPercent) {
  PlotData data;
  data.components = 3;
  data.percents = {96.56541, 2.385994, 0.8147983};
  EXPECT_EQ(axis_title(data, 1), "PC1 (size): 96.57 % of variance");
  EXPECT_EQ(axis_title(data, 2), "PC2 (shape 1): 2.39 % of variance");
  EXPECT_EQ(axis_title(data, 3), "PC3 (shape 2): 0.81 % of variance");
  data.method = Method::gencomp;
  EXPECT_EQ(axis_title(data, 1), "PC1 (size): 96.57 % of variance");
  EXPECT_EQ(axis_title(data, 3), "PC3 (general 2): 0.81 % of variance");
}

TEST(PlotText, ScoresReadBackExactly) {
  for (float value : {0.231441f, -6.11481f, 1.0e-8f, 3.4e38f, -0.0f}) {
    EXPECT_EQ(std::stof(number_text(value)), value) << value;
  }
}

}  // namespace
}  // namespace plot
