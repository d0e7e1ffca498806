// The usage lines and the --help text of a program of the suite.
#pragma once

#include <cstdio>
#include <string>

#include "textio/program.hpp"

namespace textio {

// The lines a wrong argument shows: the command line, the purpose, how the program is run.
std::string usage_lines(const ProgramInfo& program);

// The usage lines, then what a man page needs: what the program does, how to run it with answers
// from a file, the files it reads and writes, the options and the exit status.
std::string help_text(const ProgramInfo& program);

// Writes the usage lines to `stream`.
void print_usage(std::FILE* stream, const ProgramInfo& program);

// Writes the --help text to `stream`.
void print_help(std::FILE* stream, const ProgramInfo& program);

}  // namespace textio
