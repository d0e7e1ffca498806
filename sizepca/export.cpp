// The export command: a run's results out as labelled CSV, or eigenvectors for VUZEDI.
#include "sizepca/export.hpp"

#include "sizepca/table/error.hpp"

namespace sizepca {

void register_export(CLI::App& app) {
  CLI::App* command = app.add_subcommand("export", "Write a run's results as CSV");
  command->callback([] { fail("export: not available yet"); });
}

}  // namespace sizepca
