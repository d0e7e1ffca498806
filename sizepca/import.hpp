// The import command: a table in, a data file and its two sidecars out.
#pragma once

#include <CLI/CLI.hpp>

namespace sizepca {

// Adds "import" with its options to `app`; parsing it runs the command.
void register_import(CLI::App& app);

}  // namespace sizepca
