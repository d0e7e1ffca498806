// The HTML page: a title, the eigenvalue table and every figure inline with its caption, in one
// file that needs nothing else to open.
#pragma once

#include <string>
#include <vector>

#include "sizepca/plot/angles_figure.hpp"
#include "sizepca/plot/figure.hpp"
#include "sizepca/plot/plot_data.hpp"

namespace plot {

struct PageFigure {
  const Figure* figure = nullptr;
  std::string svg;                 // the figure's <svg> element, ready to stand inline
  std::vector<std::string> files;  // the files written beside the page for it
};

// `notes` are shown below the title, one paragraph each (what could not be drawn, and why).
std::string page_html(const PlotData& data, const std::vector<PageFigure>& figures,
                      const std::vector<std::string>& notes);

// The page of VUZEDI's angles: a title naming the two files and the heat map.
std::string angles_page_html(const Angles& angles, const std::vector<PageFigure>& figures);

// A page of figures under `title`, with `summary` (HTML) below it.
std::string figures_page_html(const std::string& title, const std::string& summary,
                              const std::vector<PageFigure>& figures);

}  // namespace plot
