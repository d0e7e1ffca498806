// The frame of every program: its command line, Ctrl+C, and its two ways of ending.
#pragma once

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
// "*Break*" and returns 255. Wrong arguments print the usage to stderr and return 2.
int run_program(const ProgramInfo& program, int argc, char** argv, void (*dialogue)());

}  // namespace textio
