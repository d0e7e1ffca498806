// The title and the help lines that both analysis programs show, and ways to show them.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

namespace analysis {

// What the method does: the first fifteen lines of the first help page.
extern const std::span<const std::string_view> kAboutTheMethod;
// The caveats of removing the size vector: the first twelve lines of the third page.
extern const std::span<const std::string_view> kSizeRemovalCaveats;
// The size-free option: the first six lines of the fourth page.
extern const std::span<const std::string_view> kSizeFreeOption;

// The title both programs show in their banner and report header, and its underline.
inline constexpr std::string_view kTitle = "PRINCIPAL COMPONENT ANALYSIS: SIZE-CONSTRAINED METHOD";
inline constexpr std::string_view kTitleUnderline = "========= ========= ========";

// The title and its underline in the report, between spacer lines.
void report_title();

// Shows the help pages in order with a pause after each but the last; "Q" at a pause ends the
// walk.
void walk_help_pages(std::initializer_list<void (*)()> pages);

void show_lines(std::span<const std::string_view> lines);
void show_lines(std::initializer_list<std::string_view> lines);

}  // namespace analysis
