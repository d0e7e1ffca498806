// The shared pieces of the fault tests.
#include "tests/e2e/faults/fault_runs.hpp"

#include <filesystem>

namespace faults {

// Only these three fields are set, so a caller can still change others, such as output_path or
// closed, before it starts the Process.
testing_support::Launch piped(std::string_view program, const std::filesystem::path& directory) {
  testing_support::Launch launch;
  launch.command = {std::string(program)};
  launch.directory = directory;
  launch.input = testing_support::Launch::Input::pipe;
  return launch;
}

void copy_example(const testing_support::TempDir& dir, std::string_view name) {
  // With no copy options, copy_file throws if the target exists, so a name can be copied only once
  // into a folder.
  std::filesystem::copy_file(std::filesystem::path(SIZEPCA_SOURCE_DIR) / "examples" / name,
                             dir / name);
}

std::string trees_answers(std::string_view report, std::string_view correlations,
                          std::string_view scores, std::string_view size_free) {
  // Answers match prompts by position: one added or dropped shifts all later ones, file names
  // included.
  return testing_support::answers_text(
      {"C", "F", std::string(report), "trees.dat", "31", "3", "N", "Y", std::string(correlations),
       "3", "Y", std::string(scores), "Y", "Y", "N", std::string(size_free)});
}

}  // namespace faults
