// The reading rule of data files: fields, separators, line ends and their failures.
#include "textio/number_reader.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"
#include "tests/textio/fatal_expect.hpp"
#include "textio/number_format.hpp"

namespace {

using textio::NumberReader;

// Reads `count` numbers of `text`, then checks that the next read is past the end.
std::vector<float> read_all(std::string_view text, std::size_t count) {
  NumberReader reader = NumberReader::from_text(text);
  std::vector<float> numbers;
  for (std::size_t i = 0; i < count; ++i) numbers.push_back(reader.next());
  EXPECT_FATAL(reader.next(), "Input past end of file");
  return numbers;
}

struct ReadCase {
  std::string text;
  std::vector<float> numbers;
};

using namespace std::string_literals;

TEST(NumberReader, Fields) {
  const ReadCase cases[] = {
      {"1,,2", {1, 0, 2}},
      {"1 2\r\n3", {1, 2, 3}},
      {"1.5\n2.5", {1.5f, 2.5f}},  // a bare LF ends a field
      {"1.5\r2.5", {1.5f, 2.5f}},
      {"1.5\r\n2.5\r\n", {1.5f, 2.5f}},
      {"1\t2\t\t3\t", {1, 2, 3}},  // tabs separate fields like blanks
      {"1\r\n\r\n2", {1, 0, 2}},   // an empty line is an empty field
      {"1\n\n2", {1, 0, 2}},
      {"1,\r\n2", {1, 0, 2}},  // one comma or one line end is consumed, not both
      {"1 , ,2", {1, 0, 2}},
      {"  7  ,  8  ", {7, 8}},
      {"1\0.5 2"s, {1.5f, 2}},  // NUL bytes are ignored, inside a field too
      {"\0\0 3\0"s, {3}},
      {"12abc 4", {12, 4}},  // characters after the number are ignored
      {"abc,5", {0, 5}},     // a field with no number reads as 0
      {"1E-50 -2.5D1", {0, -25}},
      {"\r\n", {0}},
      {" 1 \r\n-2.5 \r\n .3333333 \r\n", {1, -2.5f, 0.3333333f}},
      {"       1.000000    -123.456001 \r\n", {1, -123.456001f}},
      // Whole lines, decoded ahead: the common forms and those that only look like them.
      {"+-5 -+5 +5\r\n", {0, 0, 5}},  // one sign only
      {"-.5e1x 1.5e 2E+ 3d-1\r\n", {-5, 1.5f, 2, static_cast<float>(0.3)}},
      {"0001.50 .000250 -0\r\n", {1.5f, static_cast<float>(0.00025), 0}},
      {"1234567890123456789 12345678901234567890\r\n",
       {static_cast<float>(1234567890123456789.0), static_cast<float>(12345678901234567890.0)}},
      {"1e22 1e23 1.5E-30 1E00002\r\n",
       {static_cast<float>(1e22), static_cast<float>(1e23), static_cast<float>(1.5e-30), 100}},
      {"&H10 - . e5\r\n", {16, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(read_all(c.text, c.numbers.size()), c.numbers);
  }
}

TEST(NumberReader, EndOfFileWhereAFieldShouldBegin) {
  for (const std::string& text : {""s, "   "s, "\0\0"s, " \t "s}) {
    NumberReader reader = NumberReader::from_text(text);
    EXPECT_FATAL(reader.next(), "Input past end of file") << testing::PrintToString(text);
  }
}

TEST(NumberReader, OverflowIsFatal) {
  NumberReader reader = NumberReader::from_text("1 1E50 2");
  EXPECT_EQ(reader.next(), 1.0f);
  EXPECT_FATAL(reader.next(), "Overflow");
}

// A file larger than the reader's buffer, so that fields, NULs and CR LF pairs straddle the
// points where it reads more.
TEST(NumberReader, LargeFileReadsEveryValue) {
  testing_support::TempDir dir;
  std::string text;
  std::vector<float> expected;
  for (int i = 0; i < 120000; ++i) {
    const float value = static_cast<float>(i) * 0.37f - 5000.0f;
    std::string field;
    textio::append_template(field, value, "########.######");
    expected.push_back(static_cast<float>(std::strtod(field.c_str(), nullptr)));
    if (i % 7 == 0) field.insert(field.size() - 3, 1, '\0');
    text += field;
    text += i % 5 == 4 ? " \r\n" : "";
  }
  dir.write("data", text);
  const int fd = ::open((dir / "data").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  NumberReader reader(fd);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(reader.next(), expected[i]) << "value " << i;
  }
  EXPECT_FATAL(reader.next(), "Input past end of file");
}

// A field longer than the reader's buffer, with an exponent of seven digits that its many
// zeros bring back into range: read whole and converted right.
TEST(NumberReader, FieldOfAnyLength) {
  testing_support::TempDir dir;
  dir.write("data", "0." + std::string(300000, '0') + "15E+0300003\r\n7");
  const int fd = ::open((dir / "data").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  NumberReader reader(fd);
  EXPECT_EQ(reader.next(), 150.0f);
  EXPECT_EQ(reader.next(), 7.0f);
  EXPECT_FATAL(reader.next(), "Input past end of file");
}

// Rows taken many at a time land `stride` apart with the gaps between them untouched; every read
// gives whole rows but the one that stops before a failure; the numbers are the reading rule's.
TEST(NumberReader, RowsManyAtATime) {
  struct RowsCase {
    std::string text;
    std::size_t cols;
    std::vector<float> numbers;
  };
  const RowsCase cases[] = {
      {"1 2 3 4 5 6 7", 3, {1, 2, 3, 4, 5, 6, 7}},  // no line end: field by field
      {"1 2\r\n3 4 5\r\n6 7", 3, {1, 2, 3, 4, 5, 6, 7}},
      {"1,2,3\r\n4,5,6\r\n", 3, {1, 2, 3, 4, 5, 6}},  // ends at a row's end
      {"1 2 3 4\r\n5 6 7 8\r\n9", 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  constexpr float kGap = -99;
  constexpr std::size_t kRows = 5;
  testing_support::TempDir dir;
  for (const auto& c : cases) {
    for (const bool file : {false, true}) {
      SCOPED_TRACE(testing::PrintToString(c.text) + (file ? " from a file" : " from a text"));
      dir.write("data", c.text);
      NumberReader reader = file ? NumberReader(::open((dir / "data").c_str(), O_RDONLY))
                                 : NumberReader::from_text(c.text);
      const std::size_t stride = c.cols + 2;
      std::vector<float> rows(kRows * stride, kGap);
      std::size_t done = 0;  // whole rows
      for (;;) {
        const std::size_t read =
            reader.next_rows(rows.data() + done * stride, stride, c.cols, kRows - done);
        done += read / c.cols;
        if (read == 0 || read % c.cols != 0) break;
      }
      EXPECT_FATAL(reader.next(), "Input past end of file");
      std::vector<float> expected_rows(kRows * stride, kGap);
      for (std::size_t k = 0; k < c.numbers.size(); ++k) {
        expected_rows[k / c.cols * stride + k % c.cols] = c.numbers[k];
      }
      EXPECT_EQ(done, c.numbers.size() / c.cols);
      EXPECT_EQ(rows, expected_rows);
    }
  }
}

}  // namespace
