/*
 * Recognises the report a program prints on a fatal error and checks a whole failed run against
 * it. The report is matched backwards from the end of the output, so what comes before it can be
 * compared separately.
 */
#include "tests/support/transcript.hpp"

#include <gtest/gtest.h>

#include <cctype>

namespace testing_support {

bool is_location(std::string_view text) {
  if (text.size() != 9 || text[4] != ':') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // isdigit is undefined for negative values, which a plain char may hold.
    const auto c = static_cast<unsigned char>(text[i]);
    if (i != 4 && !(std::isdigit(c) || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

std::optional<std::size_t> report_at_end(std::string_view output, std::string_view message,
                                         std::string_view program, std::string_view line_end) {
  std::string name(program);
  // Pads "vuzedi" with two spaces; a name longer than eight would be cut.
  name.resize(8, ' ');
  const std::string head =
      std::string(line_end) + std::string(message) + " in module " + name + " at address ";
  const std::size_t size = head.size() + 9 + line_end.size();
  if (output.size() < size) return std::nullopt;
  const std::size_t at = output.size() - size;
  const std::string_view end = output.substr(at);
  if (end.substr(0, head.size()) != head || !is_location(end.substr(head.size(), 9)) ||
      end.substr(head.size() + 9) != line_end) {
    return std::nullopt;
  }
  return at;
}

void expect_fatal(const RunResult& result, const std::string& before, std::string_view message,
                  std::string_view program) {
  EXPECT_EQ(result.status, 255);
  const std::optional<std::size_t> at = report_at_end(result.output, message, program);
  // ASSERT_TRUE returns from the function on failure, so `at` is not dereferenced when empty.
  ASSERT_TRUE(at.has_value()) << result.output;
  EXPECT_EQ(result.output.substr(0, *at), before);
}

}  // namespace testing_support
