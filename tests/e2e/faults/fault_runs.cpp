// The shared pieces of the fault tests.
#include "tests/e2e/faults/fault_runs.hpp"

#include <filesystem>

#include "tests/support/transcript.hpp"

namespace faults {

bool ends_with_report(const std::string& output, std::string_view message, std::string_view program,
                      std::string_view line_end) {
  std::string name(program);
  name.resize(8, ' ');
  const std::string head =
      std::string(line_end) + std::string(message) + " in module " + name + " at address ";
  const std::size_t tail = head.size() + 9 + line_end.size();
  if (output.size() < tail) return false;
  const std::string end = output.substr(output.size() - tail);
  return end.compare(0, head.size(), head) == 0 &&
         testing_support::is_location(end.substr(head.size(), 9)) &&
         end.compare(head.size() + 9, std::string::npos, line_end) == 0;
}

testing_support::Launch piped(std::string_view program, const std::filesystem::path& directory) {
  testing_support::Launch launch;
  launch.command = {std::string(program)};
  launch.directory = directory;
  launch.input = testing_support::Launch::Input::pipe;
  return launch;
}

void copy_example(const testing_support::TempDir& dir, std::string_view name) {
  std::filesystem::copy_file(std::filesystem::path(SIZEPCA_SOURCE_DIR) / "examples" / name,
                             dir / name);
}

std::string trees_answers(std::string_view report, std::string_view correlations,
                          std::string_view scores, std::string_view size_free) {
  return testing_support::answers_text(
      {"C", "F", std::string(report), "trees.dat", "31", "3", "N", "Y", std::string(correlations),
       "3", "Y", std::string(scores), "Y", "Y", "N", std::string(size_free)});
}

}  // namespace faults
