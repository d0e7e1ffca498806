#include "tests/support/transcript.hpp"

#include <gtest/gtest.h>

#include <cctype>

namespace testing_support {

bool is_location(std::string_view text) {
  if (text.size() != 9 || text[4] != ':') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (i != 4 && !(std::isdigit(c) || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

void expect_fatal(const RunResult& result, const std::string& before, std::string_view message,
                  std::string_view program) {
  EXPECT_EQ(result.status, 255);
  std::string name(program);
  name.resize(8, ' ');
  const std::string report = "\n" + std::string(message) + " in module " + name + " at address ";
  ASSERT_EQ(result.output.size(), before.size() + report.size() + 10) << result.output;
  EXPECT_EQ(result.output.substr(0, before.size()), before);
  EXPECT_EQ(result.output.substr(before.size(), report.size()), report);
  EXPECT_TRUE(is_location(result.output.substr(before.size() + report.size(), 9))) << result.output;
  EXPECT_EQ(result.output.back(), '\n');
}

}  // namespace testing_support
