// An import gives the same data file and sidecars on one thread and on several, at the sizes
// where the reading gives way from one piece to several and the writing from one piece of rows
// to several, and whatever the block size.
#include <gtest/gtest.h>

#include <string>

#include "numeric/parallel.hpp"
#include "sizepca/table/import/import_files.hpp"
#include "sizepca/table/import/table_import.hpp"
#include "tests/support/run_program.hpp"

namespace {

using testing_support::TempDir;

constexpr int kMeasures = 30;

// A table of `rows` specimens: a label, a quoted group whose cell sometimes holds a line break
// or a quote, and 30 measurements of every length; CR LF, LF and CR line ends.
std::string table_of(int rows) {
  std::string text = "label,group";
  for (int j = 1; j <= kMeasures; ++j) text.append(",V").append(std::to_string(j));
  text.append("\r\n");
  const char* ends[] = {"\r\n", "\n", "\r"};
  for (int i = 0; i < rows; ++i) {
    text.append("s").append(std::to_string(i)).append(",");
    text.append(i % 9 == 0 ? "\"two\r\nlines\"" : i % 7 == 0 ? "\"say \"\"x\"\"\"" : " g ");
    for (int j = 0; j < kMeasures; ++j) {
      text.append(",").append(std::to_string((i * 37 + j * 101) % 1000));
      if (j % 3 != 0) text.append(".").append(std::to_string((i * j) % 977));
    }
    text.append(ends[i % 3]);
  }
  return text;
}

// The three files an import writes, joined.
std::string imported(const TempDir& dir, int threads, std::size_t block_size) {
  sizepca::ImportOptions options;
  options.groups = "group";
  numeric::set_thread_count(threads);
  const sizepca::ImportedTable table = sizepca::import_table(dir / "t.csv", options, block_size);
  sizepca::write_imported_table(table, dir / "t.dat");
  numeric::set_thread_count(0);
  return dir.read("t.dat") + "|" + dir.read("t.specimens.csv") + "|" + dir.read("t.variables.csv");
}

TEST(DataFile, OneThreadAndSeveralGiveTheSameFiles) {
  // The reading is cut into pieces of at least 1 MB, so 1 piece below 2 MB and 2 just above;
  // the writer's first pieces hold 873 rows of 30 values (256 KB at 10 bytes a value).
  const std::size_t one_row = table_of(2).size() - table_of(1).size();
  for (const std::size_t bytes : {std::size_t{1} << 20, (std::size_t{2} << 20) - 4096,
                                  (std::size_t{2} << 20) + 4096, std::size_t{4} << 20}) {
    const int rows = static_cast<int>(bytes / one_row);
    for (const int written_rows : {rows, 872, 874}) {
      TempDir dir;
      dir.write("t.csv", table_of(written_rows));
      const std::string plain = imported(dir, 1, sizepca::kImportBlockSize);
      ASSERT_NE(plain.find("\n2,s1,g,g\n"), std::string::npos) << plain.substr(0, 300);
      for (const int threads : {2, 7}) {
        for (const std::size_t block : {sizepca::kImportBlockSize, std::size_t{300000}}) {
          EXPECT_TRUE(imported(dir, threads, block) == plain)
              << written_rows << " rows on " << threads << " threads in blocks of " << block;
        }
      }
    }
  }
}

}  // namespace
