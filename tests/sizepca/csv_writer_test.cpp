// Numbers and cells as CSV writes them: numbers read back to the same float both ways.
#include "sizepca/table/csv/csv_writer.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>

#include "textio/number_text.hpp"

namespace {

TEST(CsvWriter, FloatsReadBackExactlyByTheReadingRuleAndAsFloats) {
  // 0x15AE43FD is 7.038531e-26, whose shortest float text the reading rule's double rounding
  // takes to the next float; the others are ordinary values and the ends of the range.
  for (std::uint32_t bits : {0x15AE43FDu, 0x95AE43FDu, 0x3F800000u, 0x3DCCCCCDu, 0x7F7FFFFFu,
                             0x00000001u, 0x80000000u, 0x4B000001u}) {
    const float value = std::bit_cast<float>(bits);
    std::string text;
    sizepca::append_float(text, value);
    const textio::TypedNumber read = textio::parse_field_number(text);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.value), bits) << text;
    float direct = 0;
    std::from_chars(text.data(), text.data() + text.size(), direct);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(direct), bits) << text;
  }
  std::string text;
  sizepca::append_float(text, 0.1f);
  EXPECT_EQ(text, "0.1");
}

TEST(CsvWriter, CellsAreQuotedOnlyWhereNeeded) {
  const struct {
    const char* cell;
    const char* written;
  } cases[] = {{"plain", "plain"},
               {"", ""},
               {"a,b", "\"a,b\""},
               {"say \"hi\"", "\"say \"\"hi\"\"\""},
               {"two\nlines", "\"two\nlines\""},
               {" padded", "\" padded\""},
               {"B M", "B M"}};
  for (const auto& c : cases) {
    std::string out;
    sizepca::append_csv_cell(out, c.cell);
    EXPECT_EQ(out, c.written);
  }
}

}  // namespace
