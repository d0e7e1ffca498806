// The import command: a table in, a data file and its two sidecars out.
#include "sizepca/import.hpp"

#include "sizepca/table/error.hpp"

namespace sizepca {

void register_import(CLI::App& app) {
  CLI::App* command = app.add_subcommand("import", "Turn a table into a data file and sidecars");
  command->callback([] { fail("import: not available yet"); });
}

}  // namespace sizepca
