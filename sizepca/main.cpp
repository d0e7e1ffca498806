// sizepca: brings tables into the suite's data files and takes the results out as labelled CSV.
// The frame: the commands, --help and --version, and the exit status of every ending.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "sizepca/export.hpp"
#include "sizepca/import.hpp"
#include "sizepca/plot_command.hpp"
#include "sizepca/table/concat.hpp"
#include "sizepca/table/error.hpp"
#include "textio/fatal.hpp"

namespace {

constexpr int kDataFailure = 1;
constexpr int kUsageError = 2;

// The command being parsed when a usage error struck, or the program itself.
const CLI::App* command_in_use(const CLI::App& app) {
  for (const CLI::App* command : app.get_subcommands()) {
    if (command->count() > 0) return command;
  }
  return &app;
}

int usage_error(const CLI::App& app, const CLI::ParseError& error) {
  const CLI::App* command = command_in_use(app);
  const std::string name =
      command == &app ? std::string("sizepca") : sizepca::concat({"sizepca ", command->get_name()});
  std::fprintf(stderr, "sizepca: %s\n", error.what());
  if (command == &app) {
    std::fputs(app.help().c_str(), stderr);
  } else {
    const auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(app.get_formatter());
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
      "SCORECUT, and takes their results out as labelled CSV tables.",
      "sizepca");
  app.set_version_flag("--version", std::string("sizepca (sizepca) ") + SIZEPCA_VERSION,
                       "Print the version and exit");
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.get_formatter()->label("SUBCOMMAND", "COMMAND");
  app.get_formatter()->label("Subcommands", "Commands");
  app.require_subcommand(1);
  app.footer("Run 'sizepca COMMAND --help' for the options of a command.");

  // One registration per command; a new command adds its header above and its line here.
  sizepca::register_import(app);
  sizepca::register_export(app);
  sizepca::register_plot(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
    return usage_error(app, error);
  } catch (const sizepca::DataError& error) {
    print_error(error.what());
    return kDataFailure;
  } catch (const textio::FatalError& error) {
    print_error(error.message);
    return kDataFailure;
  } catch (const std::bad_alloc&) {
    print_error("out of memory");
    return kDataFailure;
  }
  return 0;
}
