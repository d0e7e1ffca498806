// What the fault tests share: a program on pipes, the example files copied beside a run, and the
// answers of the trees example.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/process.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/transcript.hpp"

namespace faults {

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
