// The decoding of whole lines of a data file against the reading rule's own conversion of each
// field: numbers of every length of digit run before and after the point, leading zeros, signs,
// exponents and what may follow a number in its field; short fields at every place of the
// decoder's windows of text, with every kind of separator after them.
#include "textio/number_block.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "textio/number_text.hpp"

namespace {

// A run of `count` digits, the first `zeros` of them zeros.
std::string digits(std::mt19937& random, int count, int zeros) {
  std::uniform_int_distribution<int> digit(0, 9);
  std::string run;
  for (int i = 0; i < count; ++i) run += static_cast<char>('0' + (i < zeros ? 0 : digit(random)));
  return run;
}

// Fields with runs of 0 to 20 digits on either side of an optional point, so that the runs
// start and end at every place of the eight bytes taken at a time, with some after the number.
std::vector<std::string> fields(unsigned seed, int count) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> length(0, 20), pick(0, 15);
  std::vector<std::string> out;
  while (static_cast<int>(out.size()) < count) {
    std::string field;
    if (pick(random) == 0) field += pick(random) % 2 ? "-" : "+";
    const int whole = length(random), fraction = length(random);
    field += digits(random, whole, pick(random) < 4 ? length(random) : 0);
    if (pick(random) != 0 || fraction == 0) {
      field += '.';
      field += digits(random, fraction, pick(random) < 4 ? length(random) : 0);
    }
    if (pick(random) == 0) field += "E-" + std::to_string(pick(random));
    if (pick(random) == 0) field += "x7";  // ignored after the number
    if (field.find_first_of("0123456789") == std::string::npos) continue;
    out.push_back(field);
  }
  return out;
}

TEST(NumberBlock, EveryFieldAsTheRuleConvertsIt) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    const std::vector<std::string> all = fields(seed, 20000);
    std::string text;
    for (std::size_t i = 0; i < all.size(); ++i) text += all[i] + (i % 9 == 8 ? "\r\n" : " ");
    text += "\r\n";
    textio::BlockNumbers numbers;
    textio::decode_lines_sequentially(text, numbers);
    ASSERT_FALSE(numbers.overflow);
    ASSERT_EQ(numbers.values.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
      const float want = textio::parse_field_number(all[i]).value;
      ASSERT_EQ(std::bit_cast<std::uint32_t>(numbers.values[i]), std::bit_cast<std::uint32_t>(want))
          << '"' << all[i] << '"';
    }
  }
}

using namespace std::string_literals;

// The numbers of `text` (which must end at a line end), against `want`, bit for bit, and
// whether they stop before a field beyond the float range.
void expect_numbers(const std::string& text, const std::vector<float>& want,
                    bool overflow = false) {
  textio::BlockNumbers numbers;
  textio::decode_lines_sequentially(text, numbers);
  ASSERT_EQ(numbers.overflow, overflow);
  ASSERT_EQ(numbers.values.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(std::bit_cast<std::uint32_t>(numbers.values[i]),
              std::bit_cast<std::uint32_t>(want[i]))
        << "number " << i;
  }
}

// The value the rule gives a field, read without its NULs.
float rule_value(const std::string& field) {
  std::string clean;
  for (const char c : field) {
    if (c != '\0') clean += c;
  }
  return textio::parse_field_number(clean).value;
}

// Fields of 1 to 17 bytes, in the short form and just beyond it: every length of digits before
// and after the point, signs, the largest whole numbers a double holds exactly and the first it
// does not, and fields that only begin like the short form.
const std::vector<std::string> kShortFields = {
    // Short: signs, points at either end, zeros.
    "0", "7", "-7", "+7", ".5", "-.5", "5.", "-0", "-0.000", "+.0", "00000000000000.1", "3.236011",
    "10.52341", "0.0001234", "-1234567890.12345", "0.000000000000001",
    // 15 bytes of digits and point, the most the short form takes, and 16.
    "123456789012345", "999999999999999", "12345678901234.5", "1.00000000000000",
    "12345678.9012345", "1234567890123456", "9007199254740992", "9007199254740993",
    // Fields that only begin like the short form.
    "1.2.3", "1-2", "--1", "+-1", ".", "-", "+", "-.", "..5", "1E5", "1.5e-3", "2D2", "-7d+1",
    "&H1F", "1x", "x1", "1.5!", "1\0.5"s, "12\0"s, "1234567890123456789012.5",
    // Beyond the float range; longer than a window.
    "1E39", "-3.5e38", "0." + std::string(66, '0') + "1234"};

// What may follow a field, and how many empty fields (read as 0) it makes.
struct Separator {
  std::string text;
  int empty_fields;
};

const std::vector<Separator> kSeparators = {
    // Blanks, tabs and NULs around one comma or one line end.
    {" ", 0},
    {"\t", 0},
    {"   \t ", 0},
    {",", 0},
    {" , ", 0},
    {"\r\n", 0},
    {"\r", 0},
    {"\n", 0},
    {"\r\0\n"s, 0},
    {"\0 "s, 0},
    {" \0,"s, 0},
    // Two of them: an empty field between.
    {",,", 1},
    {"\n\r", 1},
    {"\r\r\n", 1},
    {", \r\n", 1},
    {"\r\n\r\n", 1},
    {",\0,"s, 1},
    // Blanks beyond a window's length before a comma or line end, or between two of them.
    {std::string(70, ' ') + ",", 0},
    {"\r" + std::string(70, ' ') + "\n", 1},
    {"," + std::string(100, ' ') + ",", 1},
    {"\r\n" + std::string(130, '\t'), 0}};

TEST(NumberBlock, ShortFieldsAtEveryPlaceOfAWindow) {
  for (const std::string& field : kShortFields) {
    for (const Separator& separator : kSeparators) {
      for (const int more : {1, 12}) {
        for (std::size_t blanks = 1; blanks <= 90; ++blanks) {
          // "1", blanks, the field, its separator, then pairs of fields to the end of the line:
          // the field begins at every place of a window of text, or, with one pair, near the
          // end of the text, where no whole window is left.
          std::string text(blanks + 1, ' ');
          text[0] = '1';
          text.append(field).append(separator.text);
          // The numbers stop before a field beyond the float range.
          const bool overflow =
              textio::parse_field_number(field).status == textio::NumberStatus::overflow;
          std::vector<float> want = {1};
          if (!overflow) {
            want.push_back(rule_value(field));
            want.insert(want.end(), static_cast<std::size_t>(separator.empty_fields), 0.0f);
          }
          for (int pair = 0; pair < more; ++pair) {
            text.append(" 25 -3.5");
            if (!overflow) want.insert(want.end(), {25, -3.5f});
          }
          text.append("\r\n");
          SCOPED_TRACE(testing::PrintToString(text));
          expect_numbers(text, want, overflow);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// A long text of short fields and every kind of separator, its fields at every place of the
// windows that follow one another, against the rule's value of each.
TEST(NumberBlock, ShortFieldsInALongText) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick_field(0, kShortFields.size() - 1);
  std::uniform_int_distribution<std::size_t> pick_separator(0, kSeparators.size() - 1);
  std::uniform_int_distribution<int> pick(0, 3);
  std::string text;
  std::vector<float> want;
  for (int i = 0; i < 50000; ++i) {
    const std::string& field = kShortFields[pick_field(random)];
    if (textio::parse_field_number(field).status == textio::NumberStatus::overflow) continue;
    // Mostly a blank, as in a data file, so that long runs of short fields meet the windows.
    const Separator& separator =
        pick(random) == 0 ? kSeparators[pick_separator(random)] : kSeparators[0];
    text += field + separator.text;
    want.push_back(rule_value(field));
    want.insert(want.end(), static_cast<std::size_t>(separator.empty_fields), 0.0f);
  }
  text += "9\r\n";
  want.push_back(9);
  expect_numbers(text, want);
}

}  // namespace
