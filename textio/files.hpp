// Files known by number: opened for input or output by name, the printer "LPT1:", closed one by
// one or all at the end of the program.
#pragma once

#include <cstdint>
#include <source_location>
#include <string_view>

#include "textio/output_channel.hpp"

namespace textio {

using here = std::source_location;

// "LPT1:" in either case names the printer: the path in SIZEPCA_PRINTER, or lpt1.prn.
bool is_printer_name(std::string_view name);

// Opens an existing file for reading with the reading rule.
void open_input(int number, std::string_view name, here where = here::current());
// Creates or empties a file, or opens the printer, for writing. A file that is open, or a regular
// file this run has read or written before, is refused ("Path/File access error") before
// anything is emptied; character devices and FIFOs are not, however many files name them. A
// signal that interrupts the opening (of a FIFO) may take a break.
void open_output(int number, std::string_view name, here where = here::current());

// The count of numbers the run asks of an input file in all. When the file ends before them,
// and standard input is not a terminal, standard error gets the line "<program>: <name as
// typed> holds <numbers read> numbers; <count> were asked for" before the failure is raised.
void expect_numbers(int number, std::uint64_t count, here where = here::current());

// The next number of an input file.
float read_number(int number, here where = here::current());
// Up to `count` numbers of an input file into `values`, stopping before a field that fails; how
// many were read. The next read of the file raises that failure.
std::size_t read_numbers(int number, float* values, std::size_t count,
                         here where = here::current());
// Up to `rows` rows of `cols` numbers of an input file, row r into `first + r x stride`; how
// many numbers were read. Fewer whole rows (at least one) when the file's numbers decoded so far
// end; fewer than a whole row only before a field that fails, which the next read raises.
std::size_t read_number_rows(int number, float* first, std::size_t stride, std::size_t cols,
                             std::size_t rows, here where = here::current());
// The channel of an output file ("Bad file name or number" when none is open under `number`).
OutputChannel& output_file(int number, here where = here::current());

// Writes out what an output file holds in its buffer, so a failure shows before a confirmation.
void flush_file(int number, here where = here::current());
void close_file(int number, here where = here::current());
// Normal end: every file written out and closed; a failure is fatal.
void close_all_files(here where = here::current());
// Fatal end: as much written out as can be, failures ignored.
void close_all_files_quietly() noexcept;

}  // namespace textio
