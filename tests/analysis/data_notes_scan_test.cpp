// The scan behind the notes on a data file, on files large enough to be scanned in parts on
// several threads: the counts are those of the whole file, wherever the R x C numbers end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/data_notes.hpp"
#include "numeric/parallel.hpp"
#include "tests/support/run_program.hpp"

namespace {

// `lines` lines of `per_line` fields, "  12.5" each, or "  name" at the 1-based field
// ordinals of `names`; CR LF line ends.
struct Table {
  std::string bytes;
  std::vector<std::uint64_t> names;
};

Table table(int lines, int per_line, const std::vector<std::uint64_t>& names,
            const char* line_end = " \r\n", bool last_line_ended = true) {
  Table t{{}, names};
  std::uint64_t field = 0;
  std::size_t next_name = 0;
  for (int line = 0; line < lines; ++line) {
    for (int j = 0; j < per_line; ++j) {
      ++field;
      const bool name = next_name < names.size() && names[next_name] == field;
      if (name) ++next_name;
      t.bytes += name ? "  name" : "  12.5";
    }
    if (line + 1 < lines || last_line_ended) t.bytes += line_end;
  }
  return t;
}

std::uint64_t names_up_to(const Table& t, std::uint64_t wanted) {
  std::uint64_t n = 0;
  for (const std::uint64_t at : t.names) n += at <= wanted ? 1 : 0;
  return n;
}

class DataNotesScan : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { numeric::set_thread_count(GetParam()); }
  void TearDown() override { numeric::set_thread_count(0); }
};

// 140 000 lines of 10 fields, 8.8 MB: many parts. Names near the start, around each part's end
// and at the end; R x C ending in the first line, on both sides of the end of each part (which
// ends with the line holding its last byte), one before the end, at the end and beyond it.
TEST_P(DataNotesScan, CountsOfTheWholeFile) {
  constexpr int kLines = 140000, kPerLine = 10;
  constexpr std::uint64_t kFields = std::uint64_t{kLines} * kPerLine;
  std::vector<std::uint64_t> names = {1, 2, 17};
  std::vector<std::uint64_t> wanted = {1, 5, 17, 18, kFields - 1, kFields, kFields + 1};
  const std::uint64_t line_bytes = 3 + 6 * kPerLine;
  for (std::uint64_t bound = analysis::kScanPartBytes; bound < kLines * line_bytes;
       bound += analysis::kScanPartBytes) {
    const std::uint64_t part_end = (bound / line_bytes + 1) * kPerLine;
    for (const std::uint64_t f : {part_end - 20, part_end - 1, part_end, part_end + 1}) {
      names.push_back(f);
      wanted.push_back(f);
    }
    wanted.push_back(part_end + 20);
  }
  names.push_back(kFields);
  const Table t = table(kLines, kPerLine, names);
  for (const std::uint64_t w : wanted) {
    SCOPED_TRACE(w);
    const analysis::DataFileScan scan = analysis::scan_data_file(t.bytes, w);
    EXPECT_EQ(scan.fields_without_number, names_up_to(t, w));
    EXPECT_EQ(scan.more_after_wanted, w < kFields);
    EXPECT_EQ(scan.fields_per_line, kPerLine);
  }
}

// Lines that agree within each part but not across them, a line of another count at the very
// end, and a tail of separators alone after the numbers asked for.
TEST_P(DataNotesScan, LinesAndTailsAcrossParts) {
  const Table ten = table(100000, 10, {});
  const Table nine = table(100000, 9, {});
  EXPECT_EQ(analysis::scan_data_file(ten.bytes + nine.bytes, 10).fields_per_line, 0u);
  EXPECT_EQ(analysis::scan_data_file(ten.bytes + "  1.5\r\n", 10).fields_per_line, 0u);
  EXPECT_EQ(analysis::scan_data_file(ten.bytes + ten.bytes, 10).fields_per_line, 10u);

  std::string separators;
  while (separators.size() < (std::size_t{9} << 20)) separators += "   \t \r\n";
  const analysis::DataFileScan tail = analysis::scan_data_file(ten.bytes + separators, 1000000);
  EXPECT_FALSE(tail.more_after_wanted);
  EXPECT_EQ(tail.fields_per_line, 10u);
  const analysis::DataFileScan word =
      analysis::scan_data_file(ten.bytes + separators + "x\r\n", 1000000);
  EXPECT_TRUE(word.more_after_wanted);
  EXPECT_EQ(word.fields_without_number, 0u);
}

// Fields of every form the rule tells a number by, between blanks and tabs of several widths
// on long lines: whatever their first bytes, each is counted once and told apart as the rule
// says, wherever it falls among the stretches of plain fields.
TEST_P(DataNotesScan, FieldsOfEveryFormOnLongLines) {
  struct Form {
    const char* text;
    bool number;
  };
  const Form forms[] = {{"12.5", true}, {"-3", true},   {"+.5", true}, {".x", false},
                        {"&H1F", true}, {"&hz", false}, {"&O7", true}, {"&o8", false},
                        {"-", false},   {"x1", false},  {"7e", true},  {"-.9", true},
                        {"&", false},   {"0", true},    {"+x", false}, {"name", false}};
  const char* blanks[] = {" ", "  ", "\t", " \t ", "      "};
  constexpr int kLines = 30000, kPerLine = 37;
  std::string bytes;
  std::vector<bool> numbers;
  std::uint32_t pick = 12345;
  for (int line = 0; line < kLines; ++line) {
    for (int j = 0; j < kPerLine; ++j) {
      pick = pick * 1103515245u + 12345u;
      const Form& form = forms[(pick >> 8) % std::size(forms)];
      bytes += blanks[(pick >> 20) % std::size(blanks)];
      bytes += form.text;
      numbers.push_back(form.number);
    }
    bytes += " \r\n";
  }
  const std::uint64_t total = numbers.size();
  for (const std::uint64_t w : {total / 2 + 1, total}) {
    SCOPED_TRACE(w);
    std::uint64_t without = 0;
    for (std::uint64_t f = 0; f < w; ++f) without += numbers[f] ? 0 : 1;
    const analysis::DataFileScan scan = analysis::scan_data_file(bytes, w);
    EXPECT_EQ(scan.fields_without_number, without);
    EXPECT_EQ(scan.more_after_wanted, w < total);
    EXPECT_EQ(scan.fields_per_line, static_cast<std::uint64_t>(kPerLine));
  }
}

// More fields without a number in the part where R x C ends than the scan keeps the places of
// (a few thousand): they are counted up to the end of the R x C numbers all the same.
TEST_P(DataNotesScan, ManyFieldsWithoutNumbersWhereTheNumbersEnd) {
  std::vector<std::uint64_t> names;
  for (std::uint64_t f = 1; f <= 9000; f += 2) names.push_back(f);
  const Table t = table(1000, 10, names);
  for (const std::uint64_t w : {std::uint64_t{3}, std::uint64_t{8191}, std::uint64_t{8193},
                                std::uint64_t{9999}, std::uint64_t{10000}}) {
    SCOPED_TRACE(w);
    const analysis::DataFileScan scan = analysis::scan_data_file(t.bytes, w);
    EXPECT_EQ(scan.fields_without_number, names_up_to(t, w));
    EXPECT_EQ(scan.more_after_wanted, w < 10000);
  }
}

// The data file read again in parts of its own: lines longer than a part, so that parts fall
// inside one line; line feeds just before each part's mark (64-byte lines); no line end at the
// end. The counts are those of the bytes, as the rule gives them, on either side of the end of
// the R x C numbers.
TEST_P(DataNotesScan, TheFileReadAgainInPartsCountsAsItsBytes) {
  // Lines of 10 fields in 64 bytes: the fields before a part's mark.
  constexpr std::uint64_t kFieldsToAMark = analysis::kScanPartBytes / 64 * 10;
  struct Case {
    const char* name;
    int lines;
    int per_line;
    Table table;
  };
  const Case cases[] = {
      {"lines of 6 MB", 3, 1000000, table(3, 1000000, {1, 699051, 1500000, 3000000})},
      {"line feeds before each mark", 200000, 10,
       table(200000, 10, {kFieldsToAMark, kFieldsToAMark + 1, 2 * kFieldsToAMark}, "  \r\n")},
      {"no line end at the end", 140000, 10, table(140000, 10, {1, 1399999}, " \r\n", false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t total = std::uint64_t{static_cast<unsigned>(c.lines)} * c.per_line;
    testing_support::TempDir dir;
    dir.write("data.dat", c.table.bytes);
    for (const std::uint64_t w : {std::uint64_t{1}, total / 2, total - 1, total, total + 1}) {
      SCOPED_TRACE(w);
      const std::optional<analysis::DataFileScan> scan =
          analysis::scan_regular_file((dir / "data.dat").string(), w);
      ASSERT_TRUE(scan.has_value());
      EXPECT_EQ(scan->fields_without_number, names_up_to(c.table, w));
      EXPECT_EQ(scan->more_after_wanted, w < total);
      EXPECT_EQ(scan->fields_per_line, static_cast<std::uint64_t>(c.per_line));
    }
  }
}

// Names among plain numbers at every 13th field: with fields of 6 bytes they fall at every place
// of a 32-byte block, as a block's first field, its last or one between, and as the field that a
// block leaves to the next. Each is found wherever it falls.
TEST_P(DataNotesScan, NamesAtEveryPlaceOfABlock) {
  std::vector<std::uint64_t> names;
  constexpr int kLines = 3000, kPerLine = 50;
  for (std::uint64_t at = 5; at <= std::uint64_t{kLines} * kPerLine; at += 13) names.push_back(at);
  const Table t = table(kLines, kPerLine, names);
  const analysis::DataFileScan scan = analysis::scan_data_file(t.bytes, UINT64_MAX);
  EXPECT_EQ(scan.fields_without_number, names.size());
  EXPECT_FALSE(scan.more_after_wanted);
  EXPECT_EQ(scan.fields_per_line, static_cast<std::uint64_t>(kPerLine));
}

INSTANTIATE_TEST_SUITE_P(Threads, DataNotesScan, ::testing::Values(1, 2, 7));

}  // namespace
