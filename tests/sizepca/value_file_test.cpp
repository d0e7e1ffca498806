// The reader of the programs' matrix text files: the reading rule, and the counts named when a
// file is short.
#include "sizepca/table/report/value_file.hpp"

#include <gtest/gtest.h>

#include "sizepca/table/files/error.hpp"
#include "tests/support/run_program.hpp"
#include "textio/fatal.hpp"
#include "textio/number_reader.hpp"

namespace {

using testing_support::TempDir;

TEST(ValueFile, ReadsTheFirstRowsTimesColumnsNumbersByTheReadingRule) {
  TempDir dir;
  // Free-format lines with CR LF, LF alone, a comma, and one value more than asked for.
  dir.write("s.txt", " 1 \r\n-.5 \n 1.5E+07 \r\n 2,3\r\n 99 \r\n");
  EXPECT_EQ(sizepca::read_value_file(dir / "s.txt", 2, 3, "scores"),
            (std::vector<float>{1, -0.5f, 1.5e7f, 2, 3, 99}));
}

// A file large enough to be read in pieces on several threads gives the numbers that one reader
// from its start gives, whatever its fields and line ends look like.
TEST(ValueFile, ReadingInPiecesGivesWhatOneReaderGives) {
  std::string text;
  using namespace std::literals;
  // A NUL byte is ignored by the reading rule; "7x" reads as 7.
  const std::string_view fields[] = {" 1.5 \r\n"sv,
                                     "-2\n"sv,
                                     "3,"sv,
                                     ","sv,
                                     "\r\n"sv,
                                     " 4 5\r"sv,
                                     "\n"sv,
                                     "  \t6E-3\t\n"sv,
                                     " .25 \r\n"sv,
                                     "7x\r\n"sv,
                                     "\0"
                                     "8\n"sv};
  for (std::size_t i = 0; text.size() < (5u << 20); ++i) text += fields[i % 11];
  TempDir dir;
  dir.write("s.txt", text);
  auto reader = textio::NumberReader::from_text(text);
  std::vector<float> expected;
  try {
    for (;;) expected.push_back(reader.next());
  } catch (const numeric::FatalError&) {
  }
  ASSERT_GT(expected.size(), 1000000u);
  const std::size_t columns = 7;
  const std::size_t rows = expected.size() / columns;
  expected.resize(rows * columns);
  EXPECT_TRUE(sizepca::read_value_file(dir / "s.txt", rows, columns, "scores") == expected);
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
