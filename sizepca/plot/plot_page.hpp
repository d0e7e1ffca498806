// Everything `sizepca plot` writes: the figures drawn by gnuplot with their data files and
// scripts, and the page that holds them, all put in place together once all are complete.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sizepca/plot/angles_figure.hpp"
#include "sizepca/plot/compare_figures.hpp"
#include "sizepca/plot/plot_data.hpp"

namespace plot {

// The page's file name from the report's: its extension replaced by ".html".
std::filesystem::path default_page_path(const std::filesystem::path& report);

// Writes the page at `page` and the files of its figures beside it, and returns their paths,
// the page last. None of them may be one of `inputs`. Every file is made complete under a
// temporary name first and renamed only when all are; a failure (DataError) leaves none behind.
std::vector<std::filesystem::path> write_plot_page(
    const PlotData& data, const PlotOptions& options, const std::filesystem::path& page,
    const std::vector<std::filesystem::path>& inputs);

// The same for VUZEDI's angles: one heat map on a page of its own.
std::vector<std::filesystem::path> write_angles_page(
    const Angles& angles, FigureFormat format, const std::filesystem::path& page,
    const std::vector<std::filesystem::path>& inputs);

// The same for the tables of sizepca compare: a heat map of the angles for each pair of groups
// and the groups' screes, on a page of their own.
std::vector<std::filesystem::path> write_compare_page(
    const Comparison& comparison, FigureFormat format, const std::filesystem::path& page,
    const std::vector<std::filesystem::path>& inputs);

}  // namespace plot
