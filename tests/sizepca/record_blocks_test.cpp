// A table read in blocks of whole records: whatever the block size, the import gives what one
// block gives, and a failure names the same line.
#include "sizepca/table/csv/record_blocks.hpp"

#include <gtest/gtest.h>

#include "numeric/parallel.hpp"
#include "sizepca/table/csv/csv_chunks.hpp"
#include "sizepca/table/csv/csv_reader.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/import/table_import.hpp"
#include "tests/sizepca/record_text.hpp"
#include "tests/support/run_program.hpp"

namespace {

using testing_support::TempDir;

using sizepca_testing::RecordText;

// The blocks of a file, read apart, give the records of one reading (so each ends where a
// record ends, never between a CR and its LF), and join to the file.
TEST(RecordBlocks, BlocksEndWhereRecordsEndAndJoinToTheFile) {
  const std::string text =
      "a,\"x\r\ny\"\r\nbb,\"\"\"q\"\"\n\r\"\r\r\n\nlonger than any block of these,1\r";
  RecordText whole;
  sizepca::read_csv_cells(text, "t.csv", ',', whole);
  TempDir dir;
  dir.write("t.csv", text);
  for (std::size_t size = 1; size <= 12; ++size) {
    sizepca::InputFile input(dir / "t.csv");
    sizepca::RecordBlocks blocks(input, size);
    std::string joined;
    RecordText apart;
    for (std::string_view block = blocks.next(); !block.empty(); block = blocks.next()) {
      sizepca::read_csv_cells(block, "t.csv", ',', apart, 1 + sizepca::count_line_ends(joined));
      joined += block;
    }
    EXPECT_EQ(joined, text) << size;
    EXPECT_EQ(apart.records, whole.records) << size;
  }
}

// Blocks of several megabytes are read in parts of a megabyte; the parts of the next block may
// be read by the caller, in any order, or left to the next call. Each way gives blocks that end
// where a record ends and join to the file, the parts read at the file's end cut short.
TEST(RecordBlocks, BlocksReadAheadInPartsJoinToTheFile) {
  const std::string_view records[] = {"a,1\r\n", "\"q\r\n\",2\r", "b,\"\"\"\"\n", "c,3\r",
                                      "d,\"x\ry\"\r\n"};
  std::string text;
  for (std::size_t i = 0; text.size() < (std::size_t{8} << 20) + 12345; ++i) {
    text += records[i % 5];
  }
  TempDir dir;
  dir.write("t.csv", text);
  enum class Ahead { by_next, all_backwards, every_other };
  for (const int threads : {1, 2, 7}) {
    numeric::set_thread_count(threads);
    for (const Ahead ahead : {Ahead::by_next, Ahead::all_backwards, Ahead::every_other}) {
      for (const std::size_t size : {std::size_t{3} << 20, (std::size_t{4} << 20) + 7}) {
        sizepca::InputFile input(dir / "t.csv");
        sizepca::RecordBlocks blocks(input, size);
        std::string joined;
        std::size_t not_at_a_record_end = 0;
        for (std::string_view block = blocks.next(); !block.empty(); block = blocks.next()) {
          const std::size_t parts = blocks.parts_ahead();
          for (std::size_t k = parts; k-- > 0;) {
            if (ahead == Ahead::all_backwards || (ahead == Ahead::every_other && k % 2 == 0)) {
              blocks.read_ahead(k);
            }
          }
          // Only the last block may end otherwise (in a CR alone, whose LF might follow).
          if (sizepca::whole_records_length(block) != block.size()) ++not_at_a_record_end;
          joined += block;
        }
        EXPECT_TRUE(joined == text) << threads << " threads, blocks of " << size;
        EXPECT_LE(not_at_a_record_end, 1u) << threads << " threads, blocks of " << size;
      }
    }
  }
  numeric::set_thread_count(0);
}

std::string outcome(const std::filesystem::path& file, std::size_t block_size) {
  std::string text;
  try {
    const sizepca::ImportedTable table = sizepca::import_table(file, {}, block_size);
    for (float value : table.values) text += std::to_string(value) + " ";
    for (const sizepca::Specimen& specimen : table.specimens) text += specimen.label + "|";
    for (const std::string& name : table.variables) text += name + "|";
  } catch (const sizepca::DataError& error) {
    text = error.what();
  }
  return text;
}

TEST(RecordBlocks, ATableInSmallBlocksGivesWhatOneBlockGives) {
  std::string table = "\r\nid,\"A\rB\",C\r\n";
  const std::string_view ends[] = {"\n", "\r", "\r\n"};
  for (int i = 0; i < 40; ++i) {
    table += "\"s\r\n" + std::to_string(i) + "\"," + std::to_string(i) + ".5," +
             std::to_string(i % 7) + std::string(ends[i % 3]);
    if (i % 11 == 0) table += "\r";
  }
  TempDir dir;
  dir.write("good.csv", table);
  dir.write("bad.csv", table + "x,1,2,3\n");
  dir.write("cells.csv", table + "x,1,NA\ry,\"2\",?\r\n");
  // The delimiter comes from the first line that holds something, blocks of empty lines away.
  dir.write("late.csv", "\xEF\xBB\xBF\r\n\n\r\r\n\n\n\r\nA;B\r\n1,5;2\r\n");
  for (const char* name : {"good.csv", "bad.csv", "cells.csv", "late.csv"}) {
    const std::string whole = outcome(dir / name, sizepca::kImportBlockSize);
    for (const std::size_t size : {1u, 2u, 3u, 7u, 16u, 50u, 333u}) {
      EXPECT_EQ(outcome(dir / name, size), whole) << name << " in blocks of " << size;
    }
  }
}

}  // namespace
