// The reader of the programs' matrix text files: the reading rule, and the counts named when a
// file is short.
#include "sizepca/table/value_file.hpp"

#include <gtest/gtest.h>

#include "sizepca/table/error.hpp"
#include "tests/support/run_program.hpp"

namespace {

using testing_support::TempDir;

TEST(ValueFile, ReadsTheFirstRowsTimesColumnsNumbersByTheReadingRule) {
  TempDir dir;
  // Free-format lines with CR LF, LF alone, a comma, and one value more than asked for.
  dir.write("s.txt", " 1 \r\n-.5 \n 1.5E+07 \r\n 2,3\r\n 99 \r\n");
  EXPECT_EQ(sizepca::read_value_file(dir / "s.txt", 2, 3, "scores"),
            (std::vector<float>{1, -0.5f, 1.5e7f, 2, 3, 99}));
}

TEST(ValueFile, FailuresNameThePlaceOrBothCounts) {
  TempDir dir;
  const struct {
    const char* text;
    std::string message;
  } cases[] = {
      {" 1 \r\n 2 \r\n 3 \r\n", "s.txt: 3 values of scores, the report needs 2 x 2 = 4"},
      {"", "s.txt: 0 values of scores, the report needs 2 x 2 = 4"},
      {" 1 \r\n 1E+39 \r\n", "s.txt: value 2 (row 1, column 2): Overflow"},
  };
  for (const auto& c : cases) {
    dir.write("s.txt", c.text);
    std::string message;
    try {
      sizepca::read_value_file(dir / "s.txt", 2, 2, "scores");
    } catch (const sizepca::DataError& error) {
      message = error.what();
    }
    EXPECT_EQ(message, (dir / c.message).string()) << c.text;
  }
}

}  // namespace
