// The HTML page: a title, the eigenvalue table and every figure inline with its caption, in one
// file that needs nothing else to open.
#pragma once

#include <string>
#include <vector>

#include "sizepca/plot/angles_figure.hpp"
#include "sizepca/plot/figure.hpp"
#include "sizepca/plot/plot_data.hpp"

namespace plot {

// The page is written in pieces as its figures are drawn, so that it is never held whole: its
// start (everything above the first figure), then each figure's section (its top, its <svg>
// element ready to stand inline, its bottom), then its end.

// `notes` are shown below the title, one paragraph each (what could not be drawn, and why).
std::string page_start(const PlotData& data, const std::vector<std::string>& notes);

// The page of VUZEDI's angles: a title naming the two files above the heat map.
std::string angles_page_start(const Angles& angles);

// A page of figures under `title`, with `summary` (HTML) below it.
std::string figures_page_start(const std::string& title, const std::string& summary);

// The heading above a figure's picture.
std::string figure_top(const Figure& figure);
// What follows the picture of the figure numbered `number` (from 1): its caption and the files
// written beside the page for it.
std::string figure_bottom(const Figure& figure, int number, const std::vector<std::string>& files);

std::string page_end();

}  // namespace plot
