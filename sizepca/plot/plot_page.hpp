// Everything `sizepca plot` writes: the figures drawn by gnuplot with their data files and
// scripts, and the page that holds them, all put in place together once all are complete.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sizepca/plot/plot_data.hpp"

namespace plot {

// The page's file name from the report's: its extension replaced by ".html".
std::filesystem::path default_page_path(const std::filesystem::path& report);

// Checks `data` and `options` against each other and writes the page at `page` and the files of
// its figures beside it. Returns the names of the files written, the page last. Throws
// PlotError, leaving nothing behind, when anything fails.
std::vector<std::string> write_plot_page(const PlotData& data, const PlotOptions& options,
                                         const std::filesystem::path& page);

}  // namespace plot
