// A figure's SVG made fit to stand inside an HTML page beside others.
#include "sizepca/plot/inline_svg.hpp"

#include <array>
#include <charconv>

#include "sizepca/plot/plot_text.hpp"
#include "sizepca/table/files/error.hpp"

namespace plot {
namespace {

// The places in a tag after which an id is named; the prefix goes right after each.
constexpr std::array<std::string_view, 6> kMarkers = {" id='",    " id=\"", "href='#",
                                                      "href=\"#", "url(#",  "url('#"};

void append_tag(std::string& text, std::string_view tag, std::string_view prefix) {
  std::size_t at = 0;
  for (;;) {
    std::size_t first = std::string_view::npos;
    std::size_t length = 0;
    for (std::string_view marker : kMarkers) {
      const std::size_t found = tag.find(marker, at);
      if (found < first) {
        first = found;
        length = marker.size();
      }
    }
    if (first == std::string_view::npos) break;
    text += tag.substr(at, first + length - at);
    text += prefix;
    at = first + length;
  }
  text += tag.substr(at);
}

}  // namespace

// The text from `at` (just after "<title>") to the next "</title>", and where that ends.
std::pair<std::string_view, std::size_t> title_text(std::string_view svg, std::size_t at) {
  constexpr std::string_view kClose = "</title>";
  const std::size_t close = svg.find(kClose, at);
  if (close == std::string_view::npos) return {svg.substr(at), svg.size()};
  return {svg.substr(at, close - at), close + kClose.size()};
}

// Only tags are rewritten: text (a label, a legend entry) is shown as the user wrote it. gnuplot
// writes '<' in text as "&lt;", so every '<' starts a tag and the next '>' ends it.
std::string inline_svg(std::string_view document, std::string_view prefix, std::string_view title) {
  const std::size_t start = document.find("<svg");
  const std::size_t end = document.rfind("</svg>");
  if (start == std::string_view::npos || end == std::string_view::npos || end < start) {
    throw sizepca::DataError("gnuplot wrote no SVG picture");
  }
  const std::string_view svg = document.substr(start, end + 6 - start);
  std::string text;
  text.reserve(svg.size() + svg.size() / 8);
  std::size_t at = 0;
  bool titled = false;
  while (at < svg.size()) {
    const std::size_t open = svg.find('<', at);
    if (open == std::string_view::npos) break;
    const std::size_t close = svg.find('>', open);
    if (close == std::string_view::npos) break;
    text += svg.substr(at, open - at);
    const std::string_view tag = svg.substr(open, close + 1 - open);
    at = close + 1;
    if (tag == "<title>") {
      const auto [shown, after] = title_text(svg, at);
      at = after;
      if (!titled && !title.empty()) {
        text += "<title>" + html_escaped(title) + "</title>";
        titled = true;
      } else if (!shown.starts_with("gnuplot_plot_")) {
        text += "<title>" + std::string(shown) + "</title>";
      }
      continue;
    }
    append_tag(text, tag, prefix);
  }
  text += svg.substr(at);
  return text;
}

namespace {

// gnuplot opens and closes a group around each point it draws with hypertext, most of them
// empty: left out, they take a third of a large scatter's size.
std::string without_empty_groups(std::string_view text) {
  constexpr std::string_view kEnd = ">\n</g>\n";
  std::string kept;
  kept.reserve(text.size());
  std::size_t at = 0;
  for (std::size_t open = text.find("<g "); open != std::string_view::npos;
       open = text.find("<g ", open + 1)) {
    const std::size_t close = text.find('>', open);
    if (close == std::string_view::npos) break;
    if (text.compare(close, kEnd.size(), kEnd) != 0) continue;
    kept += text.substr(at, open - at);
    at = close + kEnd.size();
    open = at - 1;
  }
  kept += text.substr(at);
  return kept;
}

}  // namespace

std::string with_tooltips(std::string_view document, const std::vector<std::string>& tooltips) {
  constexpr std::string_view kOpen = "<g onmousemove=\"gnuplot_svg.showHypertext(evt,'";
  constexpr std::string_view kClose =
      "')\" onmouseout=\"gnuplot_svg.hideHypertext()\"><title> </title>";
  constexpr std::string_view kTitle = "<title>";
  constexpr std::string_view kEndTitle = "</title>";
  std::string text;
  text.reserve(document.size() + document.size() / 4);
  std::size_t at = 0;
  for (;;) {
    const std::size_t open = document.find(kOpen, at);
    const std::size_t title = document.find(kTitle, at);
    if (open == std::string_view::npos && title == std::string_view::npos) break;
    if (title < open) {
      // gnuplot's own titles: the picture's "Gnuplot" and the plot elements' ids.
      const std::size_t end = document.find(kEndTitle, title);
      if (end == std::string_view::npos) break;
      text += document.substr(at, title - at);
      at = end + kEndTitle.size();
      continue;
    }
    const std::size_t number = open + kOpen.size();
    const std::size_t close = document.find(kClose, number);
    if (close == std::string_view::npos) break;
    const std::string_view digits = document.substr(number, close - number);
    std::size_t row = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), row);
    text += document.substr(at, open - at);
    text += "<g><title>";
    if (parsed.ec == std::errc() && parsed.ptr == digits.data() + digits.size() && row >= 1 &&
        row <= tooltips.size()) {
      text += html_escaped(tooltips[row - 1]);
    } else {
      text += html_escaped(digits);
    }
    text += "</title>";
    at = close + kClose.size();
  }
  text += document.substr(at);
  return without_empty_groups(text);
}

}  // namespace plot
