// A figure's SVG made ready to stand inline beside others on one page.
#include "sizepca/plot/inline_svg.hpp"

#include <gtest/gtest.h>

#include "sizepca/table/files/error.hpp"

namespace plot {
namespace {

int count_titles(const std::string& svg) {
  int n = 0;
  // The next search starts one character past the last match, so no title is counted twice.
  for (std::size_t at = svg.find("<title>"); at != std::string::npos;
       at = svg.find("<title>", at + 1)) {
    ++n;
  }
  return n;
}

TEST(InlineSvg, PrefixesIdsInTagsAndTitlesThePicture) {
  // The input mixes double and single quotes, references through href and through url(), and a
  // title whose text looks like attributes.
  const std::string document =
      "<?xml version=\"1.0\" encoding=\"utf-8\"  standalone=\"no\"?>\n"
      "<svg viewBox=\"0 0 10 10\">\n<title>Gnuplot</title>\n"
      "<defs><circle id='gpPt5' r='1'/><use xlink:href='#gpPt5' id='gpPt6'/></defs>\n"
      "<g id=\"gnuplot_plot_1\"><title>a id='x' href='#y'</title>\n"
      "<g id=\"gnuplot_plot_2\"><title>gnuplot_plot_2</title></g>\n"
      "<use xlink:href='#gpPt6' transform='translate(1,2)'/>"
      "<text filter='url(#textbox)'>b > c</text></g>\n"
      "</svg>\n";
  // The prefix goes on ids and references inside tags, while the title reading a id='x' keeps its
  // text. A title that only repeats its group's id is dropped, as are the XML declaration and the
  // last newline.
  EXPECT_EQ(inline_svg(document, "f2-", "Scores & <more>"),
            "<svg viewBox=\"0 0 10 10\">\n<title>Scores &amp; &lt;more&gt;</title>\n"
            "<defs><circle id='f2-gpPt5' r='1'/><use xlink:href='#f2-gpPt5' id='f2-gpPt6'/>"
            "</defs>\n"
            "<g id=\"f2-gnuplot_plot_1\"><title>a id='x' href='#y'</title>\n"
            "<g id=\"f2-gnuplot_plot_2\"></g>\n"
            "<use xlink:href='#f2-gpPt6' transform='translate(1,2)'/>"
            "<text filter='url(#f2-textbox)'>b > c</text></g>\n"
            "</svg>");
}

TEST(InlineSvg, PointHypertextBecomesTheSpecimensTitle) {
  // The number in showHypertext counts the texts from 1: the first point carries '2' and so gets
  // the second text.
  const std::string document =
      "<svg>\n<title>Gnuplot</title>\n<g id=\"gnuplot_plot_1\" ><title>gnuplot_plot_1</title>\n"
      "<g onmousemove=\"gnuplot_svg.showHypertext(evt,'2')\" "
      "onmouseout=\"gnuplot_svg.hideHypertext()\"><title> </title>\n<use x='1'/></g>\n"
      "<g fill=\"none\" color=\"black\">\n</g>\n"
      "<g onmousemove=\"gnuplot_svg.showHypertext(evt,'1')\" "
      "onmouseout=\"gnuplot_svg.hideHypertext()\"><title> </title>\n<use x='2'/></g>\n</g>\n"
      "</svg>\n";
  const std::string tipped = with_tooltips(document, {"row 1, label <a>", "row 2, label 'b'"});
  // The picture's title, the group's own title, the mouse handlers and the group without content
  // are gone, but the last newline stays.
  EXPECT_EQ(tipped,
            "<svg>\n\n<g id=\"gnuplot_plot_1\" >\n"
            "<g><title>row 2, label &#39;b&#39;</title>\n<use x='1'/></g>\n"
            "<g><title>row 1, label &lt;a&gt;</title>\n<use x='2'/></g>\n</g>\n</svg>\n");
  // On the page the points keep their titles.
  EXPECT_EQ(count_titles(inline_svg(tipped, "f-", "")), 2);
}

TEST(InlineSvg, NoPictureIsAnError) {
  EXPECT_THROW(inline_svg("", "f-", ""), sizepca::DataError);
  // An opening tag alone does not do: without a closing one the picture is refused.
  EXPECT_THROW(inline_svg("<svg viewBox='0 0 1 1'>", "f-", ""), sizepca::DataError);
}

}  // namespace
}  // namespace plot
