// sizepca: brings tables into the suite's data files and takes the results out as labelled CSV.
// The frame: the commands, --help and --version, and the exit status of every ending.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "sizepca/analyse.hpp"
#include "sizepca/bootstrap.hpp"
#include "sizepca/compare.hpp"
#include "sizepca/export.hpp"
#include "sizepca/help_format.hpp"
#include "sizepca/import.hpp"
#include "sizepca/plot_command.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"
#include "textio/fatal.hpp"

namespace {

constexpr int kDataFailure = 1;
constexpr int kUsageError = 2;

// The innermost command being parsed when a usage error struck, or the program itself.
const CLI::App* command_in_use(const CLI::App& app) {
  for (const CLI::App* command : app.get_subcommands()) {
    if (command->count() > 0) return command_in_use(*command);
  }
  return &app;
}

// "sizepca export scores" for a command within a command.
std::string full_name(const CLI::App& app, const CLI::App* command) {
  std::string name;
  for (const CLI::App* at = command; at != nullptr && at != &app; at = at->get_parent()) {
    name = name.empty() ? at->get_name() : sizepca::concat({at->get_name(), " ", name});
  }
  return name.empty() ? std::string("sizepca") : sizepca::concat({"sizepca ", name});
}

// How many single-character edits turn `a` into `b`.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1] ? 1 : 0)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "; did you mean '--group'?" for an option within two edits of one of the command's own.
std::string suggestion(const CLI::App& command, std::string_view given) {
  const std::string_view word = given.substr(0, given.find('='));
  std::string best;
  std::size_t best_distance = 3;
  for (const CLI::Option* option : command.get_options()) {
    std::vector<std::string> names;
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    for (const std::string& name : names) {
      const std::size_t distance = edit_distance(word, name);
      if (distance < best_distance && distance < word.size() - 1) {
        best = name;
        best_distance = distance;
      }
    }
  }
  return best.empty() ? std::string() : sizepca::concat({"; did you mean '", best, "'?"});
}

// What a command's words name: "command" for the program's, the command's own label (WHAT)
// below that.
std::string command_word(const CLI::App& command) {
  const std::string label = command.get_formatter()->get_label("SUBCOMMAND");
  return label == "COMMAND" ? std::string("command") : label;
}

// The first word that the command in use could not place, said plainly: an unknown option (with
// the nearest one it has), an unknown command (with the list of those it has), or a word too
// many. Empty when every word found its place.
std::string misplaced_word(const CLI::App& command) {
  const std::vector<std::string> rest = command.remaining();
  if (rest.empty()) return {};
  const std::string& word = rest.front();
  if (word.size() > 1 && word.front() == '-') {
    return sizepca::concat({"unknown option '", word, "'", suggestion(command, word)});
  }
  const std::vector<const CLI::App*> commands = command.get_subcommands({});
  if (commands.empty()) return sizepca::concat({"unexpected argument '", word, "'"});
  std::string names;
  for (const CLI::App* sub : commands) {
    names += names.empty() ? sub->get_name() : sizepca::concat({", ", sub->get_name()});
  }
  const std::string what = command_word(command);
  if (what == "command") {
    return sizepca::concat({"unknown command '", word, "'; the commands are: ", names});
  }
  return sizepca::concat({"unknown ", what, " '", word, "'; ", what, " is one of: ", names});
}

int usage_error(const CLI::App& app, const CLI::ParseError& error) {
  const CLI::App* command = command_in_use(app);
  const std::string name = full_name(app, command);
  const std::string misplaced = misplaced_word(*command);
  if (misplaced.empty()) {
    std::fprintf(stderr, "sizepca: %s\n", error.what());
  } else {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), misplaced.c_str());
  }
  if (command == &app) {
    std::fputs(app.help().c_str(), stderr);
  } else {
    const auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(command->get_formatter());
    if (formatter) std::fputs(formatter->make_usage(command, name).c_str(), stderr);
  }
  std::fprintf(stderr, "Try '%s --help' for more information.\n", name.c_str());
  return kUsageError;
}

// Standard output that could not take everything written to it (a full disk, a device error)
// fails the command, whatever it did before.
int finish_standard_output(int status) {
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
  const int error = errno != 0 ? errno : EIO;
  std::fprintf(stderr, "sizepca: standard output: %s\n", std::strerror(error));
  return kDataFailure;
}

void print_error(std::string_view message) {
  sizepca::warn(message);
}

}  // namespace

int main(int argc, char** argv) {
  // A reader of standard output that has gone ends the command quietly, as any filter ends,
  // even when the caller started it with SIGPIPE ignored.
  std::signal(SIGPIPE, SIG_DFL);
  CLI::App app(
      "Analyses spreadsheet tables with SHAPEPC's or GENCOMP's method in one command,\n"
      "brings tables into the programs' data files, takes their results out as\n"
      "labelled CSV tables, draws them, and bootstraps and compares the components.",
      "sizepca");
  app.set_version_flag("--version", std::string("sizepca (sizepca) ") + SIZEPCA_VERSION,
                       "Print the version and exit");
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.get_formatter()->label("SUBCOMMAND", "COMMAND");
  app.require_subcommand(1);
  app.footer(
      "Example:\n"
      "  sizepca analyse --group sp,sex --columns 4-8 examples/crabs.csv\n"
      "  sizepca import --group sp,sex --columns 4-8 -o crabs.dat examples/crabs.csv\n"
      "  sizepca export scores --report crabs.rep --scores crabs-scores.txt \\\n"
      "      --specimens crabs.specimens.csv -o crabs-scores.csv\n"
      "Run 'sizepca COMMAND --help' for the options of a command.\n");

  // One registration per command; a new command adds its header above and its line here.
  sizepca::register_import(app);
  sizepca::register_export(app);
  sizepca::register_plot(app);
  sizepca::register_analyse(app);
  sizepca::register_bootstrap(app);
  sizepca::register_compare(app);
  for (CLI::App* command : app.get_subcommands({})) command->group("Commands");
  sizepca::wrap_help(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) {  // --help, --version
      std::ostringstream text;
      std::ostringstream errors;
      app.exit(error, text, errors);
      std::fputs(text.str().c_str(), stdout);
      std::fputs(errors.str().c_str(), stderr);
      return finish_standard_output(0);
    }
    return usage_error(app, error);
  } catch (const sizepca::DataError& error) {
    print_error(error.what());
    return kDataFailure;
  } catch (const numeric::FatalError& error) {
    print_error(error.message);
    return kDataFailure;
  } catch (const std::bad_alloc&) {
    print_error("out of memory");
    return kDataFailure;
  }
  return finish_standard_output(0);
}
