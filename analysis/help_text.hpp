// The title and the help lines that both analysis programs show, and ways to show them.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "analysis/channels.hpp"
#include "analysis/report_lines.hpp"

namespace analysis {

// What the method does: the first fifteen lines of the first help page.
extern const std::span<const std::string_view> kAboutTheMethod;
// The caveats of removing the size vector: the first twelve lines of the third page.
extern const std::span<const std::string_view> kSizeRemovalCaveats;
// The size-free option: the first six lines of the fourth page.
extern const std::span<const std::string_view> kSizeFreeOption;

// The title both programs show in their banner and report header, and its underline.
inline constexpr std::string_view kTitle = report_lines::kTitle;
inline constexpr std::string_view kTitleUnderline = "========= ========= ========";

// The files both programs read and write, as their --help lists them.
inline constexpr std::string_view kFilesRead =
    "data file          R x C numbers (R specimens, C variables), row by row,\n"
    "                   separated by blanks, tabs, commas or line ends\n";
inline constexpr std::string_view kFilesWritten =
    "report             the header, the data file's name and dimensions, the\n"
    "                   results, scores and size-free data, without the questions:\n"
    "                   a named file, or the printer (P)\n"
    "correlation file   the C x C correlations, one value per line\n"
    "scores file        the scores of every specimen on all C components, one\n"
    "                   value per line; components not extracted score 0\n"
    "size-free file     the data with size removed, row by row, one value per\n"
    "                   line\n";

// The title and its underline in the report, between spacer lines.
void report_title(const Channels& out);

// Shows the help pages in order with a pause after each but the last; "Q" at a pause ends the
// walk.
void walk_help_pages(std::initializer_list<void (*)()> pages);

void show_lines(std::span<const std::string_view> lines);
void show_lines(std::initializer_list<std::string_view> lines);

}  // namespace analysis
