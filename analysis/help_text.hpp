// Help lines that both analysis programs show, and a way to show lines.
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

void show_lines(std::span<const std::string_view> lines);
void show_lines(std::initializer_list<std::string_view> lines);

}  // namespace analysis
