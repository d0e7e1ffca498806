// The layout of sizepca's --help: CLI11's columns, with every description wrapped so that no
// line is wider than the console's 80 columns.
#pragma once

#include <string>

// The command line's types, declared here so that only the files that build a command line
// include CLI11.
namespace CLI {
class App;
}  // namespace CLI

namespace sizepca {

inline constexpr std::size_t kHelpWidth = 80;

// `text` broken at blanks into lines of at most `width` characters (a longer word stands alone).
std::string wrap_words(const std::string& text, std::size_t width);

// Gives `app` and every command within it a formatter that wraps option and command descriptions
// within the help width, keeping the labels and columns each command set for itself.
void wrap_help(CLI::App& app);

}  // namespace sizepca
