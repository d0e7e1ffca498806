// The plot command: a run's results as figures drawn by gnuplot on one self-contained page.
#pragma once

#include <CLI/CLI.hpp>

namespace sizepca {

// Adds "plot" with its options to `app`; parsing it runs the command.
void register_plot(CLI::App& app);

}  // namespace sizepca
