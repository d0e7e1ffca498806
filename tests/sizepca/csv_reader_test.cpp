// The CSV reader: records and the line each cell ends on, whatever the line ends, and the same
// cells when a text is read in pieces or a file in blocks.
#include "sizepca/table/csv/csv_reader.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "sizepca/table/csv/cell_value.hpp"
#include "sizepca/table/csv/csv_chunks.hpp"
#include "sizepca/table/csv/plain_records.hpp"
#include "tests/sizepca/record_text.hpp"
#include "tests/support/run_program.hpp"

namespace {

using testing_support::TempDir;

using sizepca_testing::RecordText;

std::vector<std::string> read_cells(std::string_view text) {
  RecordText out;
  sizepca::read_csv_cells(text, "t.csv", ',', out);
  return out.records;
}

TEST(CsvReader, EveryLineEndEndsARecordAndCountsOnce) {
  const struct {
    const char* text;
    std::vector<std::string> records;
  } cases[] = {
      {"a,b\r1,2\r", {"1:a|1:b", "2:1|2:2"}},
      {"a,b\r\n1,2\n3,4\r5,6", {"1:a|1:b", "2:1|2:2", "3:3|3:4", "4:5|4:6"}},
      // Empty lines make no record but count; LF CR is two line ends.
      {"\r\r\n\na\n\r\rb\r", {"4:a", "7:b"}},
      // Inside quotes each kind of line end is kept as it is and counted.
      {"\"x\ry\r\nz\nw\",1\r2", {"4:x\ry\r\nz\nw|4:1", "5:2"}},
      {"\"\r\"\r\"\r\"", {"2:\r", "4:\r"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_cells(c.text), c.records) << testing::PrintToString(std::string(c.text));
  }
}

// Cuts `text` into pieces in several ways and reads them apart.
void pieces_give_one_reading(const std::string& text) {
  const std::vector<std::string> whole = read_cells(text);
  for (const std::size_t pieces : {2u, 3u, 7u, 50u, 1000u}) {
    RecordText out;
    std::size_t joined = 0;
    for (const sizepca::CsvChunk& chunk : sizepca::split_csv(text, 1, pieces)) {
      ASSERT_EQ(chunk.text.data(), text.data() + joined) << "pieces in order, none left out";
      joined += chunk.text.size();
      EXPECT_EQ(chunk.lines, sizepca::count_line_ends(chunk.text));
      sizepca::read_csv_cells(chunk.text, "t.csv", ',', out, chunk.first_line);
    }
    EXPECT_EQ(joined, text.size());
    EXPECT_TRUE(out.records == whole) << pieces << " pieces";
  }
}

// The pieces of a text with every kind of line end, read apart, give the cells and lines of one
// reading; no piece starts between a CR and its LF or inside quotes. The texts: records with
// quoted line ends and quotes, and records without a quote (whose cuts are found without
// following the quotes), CRs alone among them.
TEST(CsvReader, PiecesGiveWhatOneReadingGives) {
  const std::vector<std::string_view> record_sets[] = {
      {"a,1\r\n", "\"q\r\n\",2\r", "b,\"\"\"\"\n", "\r\n", "c,\"x\ry\"\r", "d,4\n"},
      {"a,1\r", "b,2\r\n", "\r", "c,3\n", "\n", "d,44\r", "e,5\r\n"},
  };
  for (const auto& records : record_sets) {
    std::string text;
    for (std::size_t i = 0; i < 600; ++i) text += records[i % records.size()];
    pieces_give_one_reading(text);
  }
}

// A file is read in blocks of a megabyte: a CR LF split between two blocks is one line end.
TEST(CsvReader, ACrLfAcrossTwoBlocksOfAFileIsOneLineEnd) {
  constexpr std::size_t kBlock = 1 << 20;
  std::string text = "a,b\r\n";
  const std::string row = "1,2\r\n";
  while (text.size() + row.size() < kBlock - 8) text += row;
  text += std::string(kBlock - 1 - text.size(), 'z') + "\r\n3,4\r\n";
  ASSERT_EQ(text[kBlock - 1], '\r');
  TempDir dir;
  dir.write("t.csv", text);
  std::vector<std::size_t> lines;
  sizepca::read_csv(dir / "t.csv", ',',
                    [&](const sizepca::CsvRecord& record) { lines.push_back(record.line()); });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), sizepca::count_line_ends(text));
  EXPECT_EQ(lines.size(), lines.back()) << "no record made of the LF alone";
}

// Takes plain cells as the import does when it finds them itself, and hands them on.
struct PlainCells {
  RecordText& out;
  char delimiter;
  const char* take_cell(const char* at, const char* line_end, std::size_t line) {
    const char* end = sizepca::plain_cell_end(at, line_end, delimiter);
    out.cell(sizepca::plain_cell(at, end, delimiter), line);
    return end;
  }
  void record_end() { out.record_end(); }
};

// Text without quotes read without the parser, its last line without a line end left to the
// parser, gives the parser's cells and lines: blanks around cells (tabs too, unless they
// delimit), empty cells, lines of blanks, every kind of line end.
TEST(CsvReader, PlainTextReadWithoutTheParserGivesTheParsersCells) {
  const std::string_view texts[] = {
      "a,b\n1,2\n",
      " a , b \r\n\t1\t,\t 2\r\n",
      ",,\n , ,\n",
      "\n\r\n   \n\t\r1,2\r\r",
      "x,y\nlast,line",
      "x;\t y ;z\rlast ; ",
      "a\tb\t\n\t1\t \t\r\n",
      "only",
      "  \t ",
  };
  for (const std::string_view text : texts) {
    for (const char delimiter : {',', ';', '\t'}) {
      RecordText parsed;
      sizepca::read_csv_cells(text, "t.csv", delimiter, parsed, 2);
      RecordText plain;
      PlainCells cells{plain, delimiter};
      std::size_t line = 2;
      const std::string_view rest = sizepca::read_plain_records(text, delimiter, line, cells);
      sizepca::read_csv_cells(rest, "t.csv", delimiter, plain, line);
      EXPECT_EQ(plain.records, parsed.records)
          << testing::PrintToString(std::string(text)) << " with " << int{delimiter};
    }
  }
}

// A measurement read in place, where the cell ends right after its number, is the number that
// read_cell gives the cell, bit for bit; the rest is left to read_cell.
TEST(CsvReader, ANumberReadInPlaceIsTheCellsNumber) {
  const struct {
    const char* text;
    char point;
    const char* taken;  // the number read in place, or null when the cell is read_cell's
  } cases[] = {
      {"12.34567", '.', "12.34567"},
      {"-0", '.', "-0"},
      {"-.5", '.', "-.5"},
      {"5.", '.', "5."},
      {"007.250", '.', "007.250"},
      {"1e5", '.', "1e5"},
      {"2.5E-7", '.', "2.5E-7"},
      {"1,5", ',', "1,5"},
      {"1.5", ',', "1"},  // with a decimal comma a point ends the number: not a number
      {"1.5x", '.', "1.5"},
      {"1.5 ", '.', "1.5"},
      {"1e", '.', nullptr},
      {"+1", '.', nullptr},
      {"-", '.', nullptr},
      {".", '.', nullptr},
      {"NA", '.', nullptr},
      {"12345678901234567890", '.', nullptr},  // 20 digits
      {"9007199254740993", '.', nullptr},      // not below 2^53
      {"1e23", '.', nullptr},                  // beyond the exact powers of ten
      {"3e-23", '.', nullptr},
      {"1e123456", '.', nullptr},
  };
  for (const auto& c : cases) {
    const std::string text = c.text;
    float value = 0;
    const char* end =
        sizepca::read_plain_number(text.data(), text.data() + text.size(), c.point, value);
    const std::string name = testing::PrintToString(text);
    if (c.taken == nullptr) {
      EXPECT_EQ(end, nullptr) << name;
      continue;
    }
    ASSERT_NE(end, nullptr) << name;
    const std::string taken(text.data(), end);
    EXPECT_EQ(taken, c.taken) << name;
    const sizepca::CellValue cell = sizepca::read_cell(taken, c.point == ',');
    ASSERT_EQ(cell.kind, sizepca::CellKind::number) << name;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(cell.value))
        << name;
  }
}

}  // namespace
