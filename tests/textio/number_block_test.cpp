// The decoding of whole lines of a data file against the reading rule's own conversion of each
// field: numbers of every length of digit run before and after the point, leading zeros, signs,
// exponents and what may follow a number in its field.
#include "textio/number_block.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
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

}  // namespace
