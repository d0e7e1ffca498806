// An import gives the same data file and sidecars on one thread and on several, at the sizes
// where the reading gives way from one piece to several and the writing from one piece of rows
// to several, and whatever the block size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "numeric/parallel.hpp"
#include "sizepca/table/csv/csv_chunks.hpp"
#include "sizepca/table/files/error.hpp"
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
  // The reading is cut into pieces of at least 128 KiB, so 1 piece below 256 KiB and 2 just
  // above; the writer's first pieces hold 873 rows of 30 values (256 KB at 10 bytes a value).
  const std::size_t one_row = table_of(2).size() - table_of(1).size();
  for (const std::size_t bytes : {std::size_t{128} << 10, (std::size_t{256} << 10) - 4096,
                                  (std::size_t{256} << 10) + 4096, std::size_t{4} << 20}) {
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

// The data file written as the table is read (the command's way) against the data file written
// from the values once the table is read: the same files, or the same failure with no file
// written and an older data file left as it was, whatever the threads and the blocks.

constexpr std::size_t kMiB = std::size_t{1} << 20;
// Blocks of 2 MiB are read in two parts of 1 MiB; blocks of just over 1 MiB in one part, so
// that their ends fall elsewhere.
constexpr std::size_t kBlocks[] = {2 * kMiB, kMiB + 4097, sizepca::kImportBlockSize};
constexpr std::size_t kTableBytes = 4 * kMiB + kMiB / 2;

struct AheadCase {
  const char* name;
  bool header;
  bool numbered_first;  // column 1 holds numbers, not labels
  bool end_with_line_end;
  std::string last_row;  // replaces the last row when given
  bool drop_incomplete;
  // Whether the data file's rows are written as the table is read (for a table that imports).
  bool ahead;
  std::string failure;  // when the table is bad
};

// A table of about kTableBytes: column 1 the label "s<i>" (or the number i), a group column
// and 30 measurements, with LF, CR LF and CR line ends. At each MiB of the file (where the
// parts and blocks are read) a row's quoted group holds a CR LF whose CR is the byte before
// that MiB, so that a record and a quoted line end lie across every part and block boundary.
std::string ahead_table(const AheadCase& c, int& rows) {
  std::string text = c.header ? "label,group" : "";
  if (c.header) {
    for (int j = 1; j <= kMeasures; ++j) text.append(",V").append(std::to_string(j));
    text.append("\r\n");
  }
  const char* ends[] = {"\r\n", "\n", "\r"};
  std::size_t next_boundary = kMiB;
  std::string last_start_text;
  std::size_t last_start = 0;
  rows = 0;
  for (int i = 0; text.size() < kTableBytes; ++i) {
    ++rows;
    last_start = text.size();
    std::string row = c.numbered_first ? std::to_string(i) + "," : "s" + std::to_string(i) + ",";
    std::string measures;
    for (int j = 0; j < kMeasures; ++j) {
      measures.append(",").append(std::to_string((i * 37 + j * 101) % 1000));
      measures.append(".").append(std::to_string((i * j) % 977));
    }
    const std::string plain = row + "g" + measures + ends[i % 3];
    if (text.size() + plain.size() + 16 < next_boundary) {
      text += plain;
      continue;
    }
    // The quoted group opens here and its CR LF straddles the boundary.
    const std::size_t opened = text.size() + row.size() + 1;
    row += "\"" + std::string(next_boundary - 1 - opened, 'p') + "\r\nq\"";
    text += row + measures + ends[i % 3];
    next_boundary += kMiB;
  }
  if (!c.last_row.empty()) {
    text.resize(last_start);
    text += c.last_row + "\r\n";
  }
  if (!c.end_with_line_end) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  }
  return text;
}

// Every file in the folder (hidden ones too) with its text, or the failure and the files left.
std::string folder_state(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string state;
  for (const std::string& name : names) {
    if (name != "t.csv") state += name + ":\n" + dir.read(name) + "\n";
  }
  return state;
}

struct Outcome {
  std::string state;  // the failure, then the folder
  bool written_ahead = false;
  std::size_t rows = 0;  // the data file's lines
};

Outcome import_into(const TempDir& dir, const sizepca::ImportOptions& options, int threads,
                    std::size_t block_size, bool ahead) {
  dir.write("t.dat", "an older data file\n");
  numeric::set_thread_count(threads);
  Outcome outcome;
  try {
    if (ahead) {
      sizepca::ImportOutputs outputs(dir / "t.dat");
      const sizepca::ImportedTable table =
          sizepca::import_table(dir / "t.csv", options, block_size, outputs.sink());
      outcome.written_ahead = table.data_written;
      outputs.commit(table);
    } else {
      const sizepca::ImportedTable table = sizepca::import_table(dir / "t.csv", options);
      sizepca::write_imported_table(table, dir / "t.dat");
    }
  } catch (const sizepca::DataError& error) {
    outcome.state = std::string(error.what()) + "\n";
  }
  numeric::set_thread_count(0);
  outcome.state += folder_state(dir);
  const std::string data = dir.read("t.dat");
  for (std::size_t at = data.find("\r\n"); at != std::string::npos;
       at = data.find("\r\n", at + 2)) {
    ++outcome.rows;
  }
  return outcome;
}

// A last row: `label`, a group, 29 measurements of 1 and `last`.
std::string last_row(const std::string& label, const std::string& last) {
  std::string row = label + ",g";
  for (int j = 1; j < kMeasures; ++j) row += ",1";
  return row + "," + last;
}

TEST(DataFile, WrittenAsTheTableIsReadGivesWhatTheValuesGive) {
  // name, header, numbered first, a line end at the end, last row, drop incomplete, written
  // ahead, failure (@ stands for the table's name, LAST for the last line's number).
  const AheadCase cases[] = {
      {"labels, quoted groups, no line end at the end", true, false, false, "", false, true, ""},
      {"labels, a line end at the end", true, false, true, "", false, true, ""},
      {"no header: the first record is data", false, false, false, "", false, true, ""},
      {"column 1 numbers, a measurement", true, true, false, "", false, false, ""},
      {"a bad cell in the last row", true, false, false, last_row("s", "x"), false, true,
       "@:LAST: column V30: not a number \"x\"\n@: 1 bad cell; nothing was written\n"},
      {"column 1 numbers, then a label in the last row", true, true, false, last_row("s", "1"),
       false, false,
       "@:LAST: column label: not a number \"s\"\n@: 1 bad cell; nothing was written\n"},
      {"missing values left out", true, false, false, last_row("s", ""), true, false, ""},
  };
  for (const AheadCase& c : cases) {
    TempDir dir;
    int rows = 0;
    const std::string table = ahead_table(c, rows);
    for (std::size_t at = kMiB; at < kTableBytes; at += kMiB) {
      ASSERT_EQ(table.substr(at - 1, 2), "\r\n") << c.name << ": a quoted CR LF across " << at;
    }
    dir.write("t.csv", table);
    sizepca::ImportOptions options;
    options.groups = "2";
    options.drop_incomplete = c.drop_incomplete;
    if (!c.header) options.header = false;
    const Outcome after_reading = import_into(dir, options, 1, sizepca::kImportBlockSize, false);
    // Every row, the one left out for a missing value aside.
    if (c.failure.empty()) {
      EXPECT_EQ(after_reading.rows, static_cast<std::size_t>(rows - (c.drop_incomplete ? 1 : 0)))
          << c.name;
    }
    if (!c.failure.empty()) {
      // The failure, nothing written, the older file kept.
      std::string failure;
      const std::string name = (dir / "t.csv").string();
      for (char ch : c.failure) failure += ch == '@' ? name : std::string(1, ch);
      const std::size_t at = failure.find("LAST");
      failure.replace(at, 4, std::to_string(sizepca::count_line_ends(table) + 1));
      EXPECT_EQ(after_reading.state, failure + "t.dat:\nan older data file\n\n") << c.name;
    }
    for (const int threads : {1, 2, 7}) {
      for (const std::size_t block : kBlocks) {
        const Outcome ahead = import_into(dir, options, threads, block, true);
        EXPECT_TRUE(ahead.state == after_reading.state)
            << c.name << " on " << threads << " threads in blocks of " << block << ":\n"
            << ahead.state.substr(0, 400) << "\nagainst\n"
            << after_reading.state.substr(0, 400);
        if (c.failure.empty()) {
          EXPECT_EQ(ahead.written_ahead, c.ahead)
              << c.name << " on " << threads << " threads in blocks of " << block;
        }
      }
    }
  }
}

}  // namespace
