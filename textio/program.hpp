// The frame of every program: its command line, its signals, and its ways of ending.
#pragma once

#include <functional>
#include <string_view>

namespace textio {

// What a program shows of itself: its name in the fatal-error report, and its --help text, from
// which its man page is made. The texts below `purpose` hold lines ending in '\n', each at most
// 78 characters: --help indents the files by two blanks.
struct ProgramInfo {
  std::string_view name;              // upper case, at most 8 characters: in the fatal report
  std::string_view command;           // the executable's name
  std::string_view purpose;           // one line for --help, and the man page's NAME line
  std::string_view description = {};  // what the program does
  std::string_view reads = {};        // the files it reads
  std::string_view writes = {};       // the files it writes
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
