// The analyse command: a table to the report, the programs' files, the tables and the page, in
// one output folder, with the analysis run in-process.
#pragma once

#include <CLI/CLI.hpp>

namespace sizepca {

// Adds "analyse" with its options to `app`; parsing it runs the command.
void register_analyse(CLI::App& app);

}  // namespace sizepca
