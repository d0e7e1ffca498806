// The frame of every program: its command line, its signals, and its ways of ending.
#pragma once

#include <functional>
#include <string_view>

namespace textio {

struct ProgramInfo {
  std::string_view name;     // upper case, at most 8 characters: shown in the fatal-error report
  std::string_view command;  // the executable's name
  std::string_view purpose;  // one line for --help
};

// Handles --help and --version, then runs `dialogue`. A normal end writes out and closes every
// file and returns 0; a fatal error writes the fatal-error report and returns 255; Ctrl+C writes
// "*Break*" and returns 255; SIGTERM and SIGHUP end like Ctrl+C without the key wait, then by
// the signal itself. A failing console ends like a fatal error, its report on standard error.
// Wrong arguments print the usage to stderr and return 2.
int run_program(const ProgramInfo& program, int argc, char** argv, void (*dialogue)());

// `keep` runs when the run ends early (a fatal error, a break, a signal), after its message and
// before the key wait, to write out what would otherwise be lost; breaks cannot cut it short
// and its failures are ignored.
void keep_at_early_end(std::function<void()> keep);

}  // namespace textio
