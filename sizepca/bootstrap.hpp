// The bootstrap command: intervals of a run's eigenvalues, vectors, loadings and isometry angle.
#pragma once

#include <CLI/CLI.hpp>

namespace sizepca {

// Adds "bootstrap" with its options to `app`; parsing it runs the command.
void register_bootstrap(CLI::App& app);

}  // namespace sizepca
