// sizepca: brings tables into the suite's data files and takes the results out as labelled CSV.
// The frame: the commands, --help and --version, and the exit status of every ending.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "sizepca/analyse.hpp"
#include "sizepca/export.hpp"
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

int usage_error(const CLI::App& app, const CLI::ParseError& error) {
  const CLI::App* command = command_in_use(app);
  const std::string name = full_name(app, command);
  std::fprintf(stderr, "sizepca: %s\n", error.what());
  if (command == &app) {
    std::fputs(app.help().c_str(), stderr);
  } else {
    const auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(command->get_formatter());
    if (formatter) std::fputs(formatter->make_usage(command, name).c_str(), stderr);
  }
  std::fprintf(stderr, "Try '%s --help' for more information.\n", name.c_str());
  return kUsageError;
}

void print_error(std::string_view message) {
  sizepca::warn(message);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app(
      "Brings spreadsheet tables into the data files of SHAPEPC, GENCOMP, VUZEDI and\n"
      "SCORECUT, takes their results out as labelled CSV tables and draws them.",
      "sizepca");
  app.set_version_flag("--version", std::string("sizepca (sizepca) ") + SIZEPCA_VERSION,
                       "Print the version and exit");
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.get_formatter()->label("SUBCOMMAND", "COMMAND");
  app.require_subcommand(1);
  app.footer(
      "Example:\n"
      "  sizepca import --group sp,sex --columns 4-8 -o crabs.dat examples/crabs.csv\n"
      "  sizepca export scores --report crabs.rep --scores crabs-scores.txt \\\n"
      "      --specimens crabs.specimens.csv -o crabs-scores.csv\n"
      "Run 'sizepca COMMAND --help' for the options of a command.\n");

  // One registration per command; a new command adds its header above and its line here.
  sizepca::register_import(app);
  sizepca::register_export(app);
  sizepca::register_plot(app);
  sizepca::register_analyse(app);
  for (CLI::App* command : app.get_subcommands({})) command->group("Commands");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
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
  return 0;
}
