// The export command: a run's results out as labelled CSV, or eigenvectors for VUZEDI.
#pragma once

#include <CLI/CLI.hpp>

namespace sizepca {

// Adds "export" with its subcommands and options to `app`; parsing it runs the command.
void register_export(CLI::App& app);

}  // namespace sizepca
