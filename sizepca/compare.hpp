// The compare command: do groups of specimens share their shape components?
#pragma once

#include <CLI/CLI.hpp>

namespace sizepca {

// Adds "compare" with its options to `app`; parsing it runs the command.
void register_compare(CLI::App& app);

}  // namespace sizepca
