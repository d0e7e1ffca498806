// CLI11 writes a description after its name column as one line; here it is wrapped, and CLI11
// indents each continuation line to the description column.
#include "sizepca/help_format.hpp"

#include <CLI/CLI.hpp>
#include <memory>
#include <sstream>

namespace sizepca {

namespace {

// Swaps the formatter of a command, and by recursion of the commands below it, for one that wraps
// descriptions to the width left beside the name column. Labels and column width are carried over
// from the old formatter first. Wrapping splits at any whitespace, so line breaks already in a
// description are lost.
class WrappingFormatter : public CLI::Formatter {
 public:
  std::string make_option_desc(const CLI::Option* option) const override {
    return wrap_words(CLI::Formatter::make_option_desc(option), description_width());
  }

  std::string make_subcommand(const CLI::App* command) const override {
    std::stringstream out;
    CLI::detail::format_help(out, command->get_display_name(true),
                             wrap_words(command->get_description(), description_width()),
                             get_column_width());
    return out.str();
  }

 private:
  // Needs a column width below 80; a width of 30 leaves 50.
  std::size_t description_width() const { return kHelpWidth - get_column_width(); }
};

}  // namespace

std::string wrap_words(const std::string& text, std::size_t width) {
  std::istringstream words(text);
  std::string wrapped;
  std::size_t line_length = 0;
  for (std::string word; words >> word;) {
    // The 1 is the blank before the word: at width 10, "aaaa bbbb" has 9 characters and "cc" would
    // make 12, so it starts a new line.
    if (line_length > 0 && line_length + 1 + word.size() > width) {
      wrapped += '\n';
      line_length = 0;
    } else if (line_length > 0) {
      wrapped += ' ';
      ++line_length;
    }
    wrapped += word;
    line_length += word.size();
  }
  return wrapped;
}

void wrap_help(CLI::App& app) {
  const auto current = app.get_formatter();
  auto wrapping = std::make_shared<WrappingFormatter>();
  for (const char* key :
       {"REQUIRED", "SUBCOMMAND", "SUBCOMMANDS", "OPTIONS", "Usage", "Positionals", "Options",
        "Subcommands", "Needs", "Excludes", "TEXT", "ENV"}) {
    wrapping->label(key, current->get_label(key));
  }
  wrapping->column_width(current->get_column_width());
  app.formatter(wrapping);
  // The empty filter lists every subcommand, not just parsed ones, so commands must be added
  // before this call.
  for (CLI::App* command : app.get_subcommands({})) wrap_help(*command);
}

}  // namespace sizepca
