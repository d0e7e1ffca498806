// The reader decoding whole lines on several threads gives exactly the numbers, and the failure,
// that the reading rule gives field by field: from a text, a file and a pipe fed in odd pieces.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "numeric/parallel.hpp"
#include "tests/support/run_program.hpp"
#include "textio/fatal.hpp"
#include "textio/number_reader.hpp"
#include "textio/number_text.hpp"

namespace {

struct Expected {
  std::vector<float> values;
  std::string failure;  // the message of the read after the values, empty when none failed
};

bool ends_field(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
}

// The reading rule read literally: NULs dropped, then one field after another.
Expected read_by_the_rule(std::string_view raw, std::size_t count) {
  std::string text;
  for (const char c : raw) {
    if (c != '\0') text += c;
  }
  Expected expected;
  std::size_t p = 0;
  const std::size_t n = text.size();
  auto skip_blanks = [&] {
    while (p < n && (text[p] == ' ' || text[p] == '\t')) ++p;
  };
  while (expected.values.size() < count) {
    skip_blanks();
    if (p == n) {
      expected.failure = numeric::msg::input_past_end;
      break;
    }
    const std::size_t start = p;
    while (p < n && !ends_field(text[p])) ++p;
    const std::string field = text.substr(start, p - start);
    skip_blanks();
    if (p < n && (text[p] == ',' || text[p] == '\n')) {
      ++p;
    } else if (p < n && text[p] == '\r') {
      ++p;
      if (p < n && text[p] == '\n') ++p;
    }
    const textio::TypedNumber number = textio::parse_field_number(field);
    if (number.status == textio::NumberStatus::overflow) {
      expected.failure = numeric::msg::overflow;
      break;
    }
    expected.values.push_back(number.value);
  }
  return expected;
}

// Fields of every form the rule knows, with every separator, NULs among and within them.
std::string mixed_text(std::size_t bytes, unsigned seed) {
  using namespace std::string_view_literals;
  static const std::string_view fields[] = {"1"sv,
                                            "-2.5"sv,
                                            "+3.25"sv,
                                            ".5"sv,
                                            "5."sv,
                                            "1e5"sv,
                                            "1.5E-3"sv,
                                            "2D2"sv,
                                            "-3d-1"sv,
                                            "&H1F"sv,
                                            "-&O17"sv,
                                            ""sv,
                                            "abc"sv,
                                            "12abc"sv,
                                            "-0"sv,
                                            "0.000001"sv,
                                            "1e-50"sv,
                                            "3.4e38"sv,
                                            "7.389056"sv,
                                            "1.5e-45"sv,
                                            "-"sv,
                                            "."sv,
                                            "1e"sv,
                                            "inf"sv,
                                            "nan"sv,
                                            "0x10"sv,
                                            "1e+"sv,
                                            "99999999"sv,
                                            "0.1234567"sv,
                                            "-1234567.123456"sv,
                                            "123456789012345678901234"sv,
                                            "1234567890123456789"sv,
                                            "9007199254740993"sv,
                                            "00000000000000000000001.5"sv,
                                            "0.00000000000000000000000000012"sv,
                                            "1e22"sv,
                                            "3e-22"sv,
                                            "4.5E0001"sv,
                                            "1.E+00005"sv,
                                            "-.5d1"sv,
                                            "1.5e3x"sv,
                                            "+-5"sv,
                                            "-+5"sv,
                                            "1\0.5"sv,
                                            "\0-\0002"sv};
  static const std::string_view separators[] = {" "sv,  "\t"sv,    ","sv,    "\r\n"sv,  "\n"sv,
                                                "\r"sv, " \r\n"sv, "  "sv,   ",\r\n"sv, "\r\0\n"sv,
                                                "\0"sv, "\r\0"sv,  "\n\n"sv, " ,"sv};
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < bytes) {
    text += fields[random() % std::size(fields)];
    text += separators[random() % std::size(separators)];
  }
  return text;
}

// The data-matrix layout the programs read most: wide fields padded with blanks, CR LF.
std::string matrix_text(std::size_t rows, std::size_t cols, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-1000, 100000);
  std::string text;
  char field[32];
  for (std::size_t i = 0; i < rows; ++i) {
    for (std::size_t j = 0; j < cols; ++j) {
      std::snprintf(field, sizeof field, "%15.6f", value(random));
      text += field;
    }
    text += " \r\n";
  }
  return text;
}

enum class Source { text, file, pipe };

class ParallelReader : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    numeric::set_thread_count(GetParam());
    // The reader may stop before the feeder has written everything.
    std::signal(SIGPIPE, SIG_IGN);
  }
  void TearDown() override { numeric::set_thread_count(0); }

  // A reader over `text` from the given source; a pipe is fed by a thread in pieces of random
  // sizes, so that fields and line ends fall across the reader's blocks.
  textio::NumberReader open(const std::string& text, Source source) {
    if (source == Source::text) return textio::NumberReader::from_text(text);
    if (source == Source::file) {
      dir_.write("data", text);
      return textio::NumberReader(::open((dir_ / "data").c_str(), O_RDONLY));
    }
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    feeder_ = std::thread([fd = fds[1], &text] {
      std::mt19937 random(7);
      std::string_view rest = text;
      while (!rest.empty()) {
        const std::size_t size = std::min<std::size_t>(rest.size(), 1 + random() % 70000);
        const ssize_t n = ::write(fd, rest.data(), size);
        if (n <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(n));
      }
      ::close(fd);
    });
    return textio::NumberReader(fds[0]);
  }
  void finish() {
    if (feeder_.joinable()) feeder_.join();
  }

  // Reads `count` numbers, alternating single reads and batches of random sizes, and checks
  // them bit for bit and the failure after them against the rule.
  void expect_as_the_rule(const std::string& text, std::size_t count, Source source) {
    const Expected expected = read_by_the_rule(text, count);
    std::vector<float> got(count);
    std::string failure;
    {
      textio::NumberReader reader = open(text, source);
      std::mt19937 random(11);
      std::size_t done = 0;
      try {
        while (done < count) {
          if (random() % 3 == 0) {
            got[done] = reader.next();
            ++done;
            continue;
          }
          const std::size_t want = std::min<std::size_t>(count - done, random() % 5000);
          const std::size_t read = reader.next_many(got.data() + done, want);
          done += read;
          if (read < want) reader.next();
        }
      } catch (const numeric::FatalError& error) {
        failure = error.message;
      }
      got.resize(done);
    }
    finish();
    EXPECT_EQ(failure, expected.failure);
    ASSERT_EQ(got.size(), expected.values.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(std::memcmp(&got[i], &expected.values[i], sizeof(float)), 0)
          << "number " << i << ": " << got[i] << " against " << expected.values[i];
    }
  }

  testing_support::TempDir dir_;
  std::thread feeder_;
};

TEST_P(ParallelReader, MixedFieldsFromEverySource) {
  const std::string text = mixed_text(1 << 21, 3);
  for (const Source source : {Source::text, Source::file, Source::pipe}) {
    SCOPED_TRACE(static_cast<int>(source));
    expect_as_the_rule(text, 1 << 22, source);
  }
}

TEST_P(ParallelReader, DataMatrixFromAFileAndAPipe) {
  const std::string text = matrix_text(1001, 37, 5);
  for (const Source source : {Source::file, Source::pipe}) {
    expect_as_the_rule(text, 1001 * 37, source);
  }
}

// Whole lines of just under and just over the length from which they are decoded in pieces on
// the threads (two pieces of 64 KiB), and of a few pieces: the same numbers either way.
TEST_P(ParallelReader, WhereTheThreadsTakeOverTheLines) {
  const std::string text = mixed_text(1 << 20, 8);
  for (const std::size_t length : {(std::size_t{1} << 17) - 1, std::size_t{1} << 17,
                                   (std::size_t{1} << 17) + 1, std::size_t{3} << 17}) {
    // The lines up to the last line end within `length`, a line end just at it.
    const std::size_t end = text.rfind('\n', length - 2) + 1;
    std::string lines = text.substr(0, end);
    lines.resize(length - 1, ' ');
    lines += '\n';
    SCOPED_TRACE(length);
    expect_as_the_rule(lines, 1 << 18, Source::text);
  }
}

// A regular file is read and decoded in parts of 256 KiB, each from the first line end at or
// after its start: line ends just before, at and across the part marks (CR LF split by a mark, a
// CR alone just before one, CR NUL LF over one), a part that falls inside one line, a line too
// long for the parts (the rest of the file is then read a block at a time), and files that end
// in a CR or without a line end.
TEST_P(ParallelReader, LineEndsAboutThePartsOfAFile) {
  constexpr std::size_t kPart = std::size_t{1} << 18;
  // `text` with its line at `at` rewritten to hold `line_end` exactly there.
  const auto with_line_end_at = [](const std::string& text, std::size_t at,
                                   std::string_view line_end) {
    std::string rewritten = text.substr(0, text.rfind('\n', at - 8) + 1);
    while (rewritten.size() + 6 < at) rewritten += "  12.5";
    rewritten.resize(at, ' ');
    rewritten += line_end;
    rewritten += "7.25 \r\n";
    return rewritten + text.substr(text.find('\n', at) + 1);
  };
  // `text` with a line from the line start after `from` to `line_end` at `at`: fields, then
  // blanks.
  const auto with_long_line = [](const std::string& text, std::size_t from, std::size_t at,
                                 std::string_view line_end) {
    std::string rewritten = text.substr(0, text.find('\n', from) + 1);
    for (int field = 0; field < 50; ++field) rewritten += "  3.5";
    rewritten.resize(at, ' ');
    rewritten += line_end;
    rewritten += "7.25 \r\n";
    return rewritten + text.substr(text.find('\n', at) + 1);
  };
  std::string marks = matrix_text(16000, 20, 12);
  marks = with_line_end_at(marks, kPart - 1, "\r\n");
  marks = with_line_end_at(marks, 2 * kPart - 1, "\r");
  marks = with_line_end_at(marks, 3 * kPart - 2, std::string_view("\r\0\n", 3));
  marks = with_line_end_at(marks, 4 * kPart, "\n");
  // The seventh part's only line end is its last byte; the ninth part's last line runs on for
  // 64 KiB past its end to a CR alone, the last byte of the part's first read.
  marks = with_long_line(marks, 6 * kPart - 1000, 7 * kPart - 1, "\n");
  marks = with_long_line(marks, 9 * kPart - 1000, 9 * kPart + (1 << 16) - 1, "\r");
  // A line of 1.1 MB from just after the sixth mark: the seventh part lies inside it.
  std::string inside = matrix_text(14000, 20, 13);
  inside.insert(inside.find('\n', 5 * kPart + 100) + 1, std::string(1100000, ' ') + "1.5\r\n");
  // A line of 2 MB: too long for the parts.
  std::string too_long = matrix_text(8000, 20, 14);
  too_long.insert(too_long.find('\n', 2 * kPart) + 1, std::string(2000000, ' ') + "2.5\r\n");
  const std::string cases[] = {marks, inside, too_long, matrix_text(3000, 20, 15) + "  9\r",
                               matrix_text(3000, 20, 16) + "  8 \t"};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.size());
    expect_as_the_rule(text, 1000000, Source::file);
  }
}

// Values beyond the float range at several places: the first one the rule meets fails, after
// exactly the numbers before it.
TEST_P(ParallelReader, TheFirstOverflowAfterTheNumbersBeforeIt) {
  std::string text = matrix_text(2000, 50, 9);
  for (const std::size_t at : {text.size() / 3, text.size() / 2, text.size() - 100}) {
    const std::size_t line = text.find('\n', at) + 1;
    text.insert(line, "  1.5E+39 \r\n");
  }
  for (const Source source : {Source::text, Source::file, Source::pipe}) {
    expect_as_the_rule(text, 2000 * 50 + 3, source);
  }
}

TEST_P(ParallelReader, InputPastTheEndAfterTheLastNumber) {
  for (const std::string& text : {matrix_text(3000, 10, 2), matrix_text(3000, 10, 2) + "  7",
                                  matrix_text(3000, 10, 2) + "\r\n  \t\0"}) {
    expect_as_the_rule(text, 30002, Source::file);
  }
}

TEST_P(ParallelReader, CarriageReturnsAloneAndNulsBetweenCrAndLf) {
  std::string text;
  for (int i = 0; i < 200000; ++i) {
    text += std::to_string(i % 977) + (i % 5 == 0 ? std::string("\r\0\n", 3) : "\r");
  }
  for (const Source source : {Source::file, Source::pipe}) {
    expect_as_the_rule(text, 200001, source);
  }
}

// The numbers after the last one asked for are never read: a value beyond the float range
// among the lines decoded ahead fails nothing.
TEST_P(ParallelReader, WhatFollowsTheNumbersAskedForIsNotRead) {
  const std::string text = matrix_text(5000, 20, 6) + "  1E+99 \r\n" + matrix_text(10, 20, 7);
  for (const Source source : {Source::text, Source::file, Source::pipe}) {
    expect_as_the_rule(text, 5000 * 20, source);
  }
}

// Ctrl+C while a large regular file is being read: taken at the next block, long before the end.
TEST_P(ParallelReader, ABreakDuringTheReadOfALargeFile) {
  std::string text = matrix_text(1000, 100, 4);
  while (text.size() < (48u << 20)) text += text;
  const auto rows_in_file = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  dir_.write("large", text);
  textio::NumberReader reader(::open((dir_ / "large").c_str(), O_RDONLY));
  std::vector<float> row(100);
  ASSERT_EQ(reader.next_many(row.data(), row.size()), row.size());
  numeric::request_break();
  std::size_t rows_after = 0;
  // The read ends short only if the whole file went by before the Break.
  EXPECT_THROW(
      {
        while (reader.next_many(row.data(), row.size()) == row.size()) ++rows_after;
      },
      numeric::BreakRequested);
  numeric::clear_break();
  EXPECT_LT(rows_after, rows_in_file / 2);
}

INSTANTIATE_TEST_SUITE_P(Threads, ParallelReader, ::testing::Values(1, 2, 7));

}  // namespace
