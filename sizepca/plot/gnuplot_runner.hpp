// Runs gnuplot on a script as a child process, without a shell, and reports its failure in its
// own words.
#pragma once

#include <filesystem>
#include <string>

namespace plot {

// What to say when gnuplot cannot be started because it is not installed.
extern const char* const kGnuplotMissing;

// Runs `gnuplot SCRIPT` with `folder` as its working directory, standard input and output on
// /dev/null and its standard error captured. Throws sizepca::DataError with gnuplot's message when
// it fails, and with kGnuplotMissing when no gnuplot is found on PATH.
void run_gnuplot(const std::filesystem::path& folder, const std::string& script);

}  // namespace plot
