// The frame of every program: its command line, Ctrl+C, and its two ways of ending.
#pragma once

#include <string_view>

namespace textio {

struct ProgramInfo {
  std::string_view name;     // upper case, at most 8 characters: shown in the fatal-error report
  std::string_view command;  // the executable's name
  std::string_view purpose;  // one line for --help
};

// Handles --help and --version, then runs `dialogue`. A normal end writes out and closes every
// file and returns 0; a fatal error writes the fatal-error report and returns 255; Ctrl+C writes
// "*Break*" and returns 255. Wrong arguments print the usage to stderr and return 2.
int run_program(const ProgramInfo& program, int argc, char** argv, void (*dialogue)());

}  // namespace textio
