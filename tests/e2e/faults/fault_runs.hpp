// What the fault tests share: the end of a console that shows a fatal-error report, the example
// files copied beside a run, and the answers of the trees example.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/process.hpp"
#include "tests/support/run_program.hpp"

namespace faults {

// The last line of `output` is the report line of `message` in `program` (upper case),
// "<message> in module <program padded to 8> at address SSSS:LLLL", after a line end.
bool ends_with_report(const std::string& output, std::string_view message, std::string_view program,
                      std::string_view line_end = "\n");

// `program` in `directory` on pipes that the test holds: answers typed while it runs, the
// console read back or cut off.
testing_support::Launch piped(std::string_view program, const std::filesystem::path& directory);

// The file `name` of examples/ copied into `dir`.
void copy_example(const testing_support::TempDir& dir, std::string_view name);

// SHAPEPC on the trees example (31 rows, 3 columns) in `dir`, with the report, correlation,
// scores and size-free files named as given; the data file is trees.dat in `dir`.
std::string trees_answers(std::string_view report, std::string_view correlations,
                          std::string_view scores, std::string_view size_free);

}  // namespace faults
