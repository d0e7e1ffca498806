// sizepca import run as a user runs it: tables of every kind in, data files that the programs'
// reading rule reads back as exactly the cells' floats, and bad tables refused with every place
// named and nothing written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/sizepca/analysis_run.hpp"
#include "tests/support/run_program.hpp"
#include "textio/number_reader.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;

// Puts "import" in front of a copy of the arguments and runs in `dir`, so the messages show the
// plain names the tests give, such as "t.csv".
RunResult sizepca(const TempDir& dir, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "import");
  return run_program("sizepca", "", dir.path(), {}, arguments);
}

// The first `count` numbers of a data file as the programs read them.
std::vector<float> read_back(const std::string& text, std::size_t count) {
  // Stops after `count` numbers, so extra values in the file do not show here. ImportGood
  // therefore reads on to the end by itself.
  auto reader = textio::NumberReader::from_text(text);
  std::vector<float> values;
  for (std::size_t i = 0; i < count; ++i) values.push_back(reader.next());
  return values;
}

// Counts line feeds: a CR LF end counts once, and a last line without an end does not count.
std::size_t count_lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A test case's name, made of letters, digits and underscores.
template <typename Case>
std::string case_name(const testing::TestParamInfo<Case>& param_info) {
  // GoogleTest takes only letters, digits and underscores in the name of a parameterized case, and
  // no name twice. "no header" becomes "no_header". Two names that differ only in blanks or
  // punctuation would become the same, so new cases need different words.
  std::string name = param_info.param.name;
  for (char& ch : name) {
    // The cast is needed because std::isalnum is undefined for a negative char other than EOF.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

// One table that is accepted, with everything the import must make of it. `values` are in row
// order, rows times columns of them.
struct GoodTable {
  const char* name;
  std::string table;  // the text of "t.csv"
  std::vector<std::string> options;
  std::size_t rows;
  std::size_t columns;
  std::vector<float> values;  // the cells' numbers, each taken to double and then to float
  std::string specimens;      // the specimens sidecar
  std::string variables;      // the variables sidecar
};

// GoogleTest finds this overload through the type of its argument and prints the case by name.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const GoodTable& table, std::ostream* out) {
  *out << table.name;
}

class ImportGood : public testing::TestWithParam<GoodTable> {};

// The data file is checked in three ways: its line ends, its numbers and the absence of any
// further number. Together they fix its contents without fixing how the numbers are spelled.
TEST_P(ImportGood, WritesTheCellsFloatsAndTheSidecars) {
  const GoodTable& c = GetParam();
  TempDir dir;
  dir.write("t.csv", c.table);
  // The options go before the table's name, and no case needs -o: the output names follow from
  // "t.csv" as t.dat, t.specimens.csv and t.variables.csv.
  std::vector<std::string> arguments = c.options;
  arguments.push_back("t.csv");
  const RunResult run = sizepca(dir, arguments);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "t.dat: " + std::to_string(c.rows) + " rows (specimens), " +
                            std::to_string(c.columns) + " columns (variables)\n");
  const std::string data = dir.read("t.dat");
  EXPECT_EQ(count_lines(data), c.rows);
  EXPECT_EQ(std::count(data.begin(), data.end(), '\r'), static_cast<long>(c.rows)) << "CR LF ends";
  // Exact equality, since the numbers in the data file must read back as the floats that the
  // table's cells stand for.
  EXPECT_EQ(read_back(data, c.values.size()), c.values);
  // Nothing beyond R x C values: the next field would be the end of the file.
  auto reader = textio::NumberReader::from_text(data);
  // Skips the known values so that the next reading meets the end of the file. A value too many,
  // which read_back would not notice, would be returned here instead of throwing.
  for (std::size_t i = 0; i < c.values.size(); ++i) reader.next();
  EXPECT_ANY_THROW(reader.next());
  EXPECT_EQ(dir.read("t.specimens.csv"), c.specimens);
  EXPECT_EQ(dir.read("t.variables.csv"), c.variables);
}

// With no header the names are V1, V2 and so on, and a first column of text becomes the label
// unless an option takes it. "european" has a byte order mark, semicolons and decimal commas:
// "-4,125e1" is -41.25. A --columns word that is a column's name is taken as the name even if it
// looks like a range, and the order given is kept: "L1-3,L1-2" gives 200 before 1.25. Line breaks
// inside quotes stay in the label or name as they were.
INSTANTIATE_TEST_SUITE_P(
    Tables, ImportGood,
    testing::Values(GoodTable{"european",
                              "\xEF\xBB\xBFname;FL;RW\r\na;1,5;2\r\nb;3,25;-4,125e1\r\n",
                              {},
                              2,
                              2,
                              {1.5f, 2, 3.25f, -41.25f},
                              "row,label,group\n1,a,\n2,b,\n",
                              "column,name\n1,FL\n2,RW\n"},
                    GoodTable{"quoted",
                              "\"id\",\"width, rear\",\"length (mm)\",notes\n"
                              "s1,1.5,\"2.5\",\"first line\nsecond line\"\n"
                              "s2, 3 ,4,\"say \"\"hi\"\"\"\n",
                              {"--columns", "2,3"},
                              2,
                              2,
                              {1.5f, 2.5f, 3, 4},
                              "row,label,group\n1,s1,\n2,s2,\n",
                              "column,name\n1,\"width, rear\"\n2,length (mm)\n"},
                    GoodTable{"tabs with label and groups",
                              "specimen\tspecies\tsex\tL1\tL2\r\n"
                              "x1\tA\tM\t0.1\t2\r\n"
                              "x 2\tA\tF\t3\t1e-3\r\n",
                              {"--label", "specimen", "--group", "species,sex"},
                              2,
                              2,
                              {static_cast<float>(0.1), 2, 3, static_cast<float>(1e-3)},
                              "row,label,group,species,sex\n1,x1,A M,A,M\n2,x 2,A F,A,F\n",
                              "column,name\n1,L1\n2,L2\n"},
                    GoodTable{"no header",
                              "1,2,3\n4,5,6\n",
                              {},
                              2,
                              3,
                              {1, 2, 3, 4, 5, 6},
                              "row,label,group\n1,,\n2,,\n",
                              "column,name\n1,V1\n2,V2\n3,V3\n"},
                    GoodTable{
                        "columns by number and range",
                        "sp,sex,index,FL,RW,CL\nB,M,1,8.1,6.7,16.1\nO,F,2,9.2,7.8,19\n",
                        {"--group", "1,2", "--columns", "FL,5-6"},
                        2,
                        3,
                        {static_cast<float>(8.1), static_cast<float>(6.7), static_cast<float>(16.1),
                         static_cast<float>(9.2), static_cast<float>(7.8), 19},
                        "row,label,group,sp,sex\n1,,B M,B,M\n2,,O F,O,F\n",
                        "column,name\n1,FL\n2,RW\n3,CL\n"},
                    GoodTable{"names that look like ranges",
                              "L1-2,L1-3,L2-3\n+1.25,2E2,.5\n",
                              {"--columns", "L1-3,L1-2"},
                              1,
                              2,
                              {200, 1.25f},
                              "row,label,group\n1,,\n",
                              "column,name\n1,L1-3\n2,L1-2\n"},
                    GoodTable{"lone CR line ends, as old spreadsheet exports write them",
                              "id,A,B\rs1,1,2\rs2,3,4\r",
                              {},
                              2,
                              2,
                              {1, 2, 3, 4},
                              "row,label,group\n1,s1,\n2,s2,\n",
                              "column,name\n1,A\n2,B\n"},
                    GoodTable{"mixed line ends, inside quotes too, and empty lines",
                              "\r\n\rid,\"A\rB\",C\n\r\n\"s\r\n1\",1,2\n\r\"s\n2\",3,4",
                              {},
                              2,
                              2,
                              {1, 2, 3, 4},
                              "row,label,group\n1,\"s\r\n1\",\n2,\"s\n2\",\n",
                              "column,name\n1,\"A\rB\"\n2,C\n"},
                    GoodTable{"forced header of numbers",
                              "1,2\n3,4\n",
                              {"--header"},
                              1,
                              2,
                              {3, 4},
                              "row,label,group\n1,,\n",
                              "column,name\n1,1\n2,2\n"}),
    case_name<GoodTable>);

// One table that is refused. `errors` is the whole of standard error, so both the order of the
// messages and their number count.
struct BadTable {
  const char* name;
  std::string table;
  std::vector<std::string> options;
  std::string errors;  // standard error, every line
};

// The same service for the refused tables: a failure shows the case's name.
void PrintTo(const BadTable& table, std::ostream* out) {
  *out << table.name;
}

class ImportBad : public testing::TestWithParam<BadTable> {};

// A refusal has to leave the folder as it was, so the test looks at the old data file, the sidecar
// and the number of files as well as at the messages.
TEST_P(ImportBad, IsRefusedWithEveryPlaceNamedAndNothingWritten) {
  const BadTable& c = GetParam();
  TempDir dir;
  dir.write("t.csv", c.table);
  // An older output is in place beforehand. It shows that the file is neither emptied nor replaced
  // before the table has been read and found good.
  dir.write("t.dat", "old");
  std::vector<std::string> arguments = c.options;
  arguments.push_back("t.csv");
  const RunResult run = sizepca(dir, arguments);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, c.errors);
  EXPECT_TRUE(dir.read("t.dat") == "old") << "the old data file was replaced";
  EXPECT_FALSE(dir.exists("t.specimens.csv"));
  // The folder holds t.csv and t.dat and nothing else. Counting the entries finds a leftover under
  // any name, so the test need not know how temporary files are called.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 2) << "no temporary file left";
}

// `count` lines that each hold just this cell, without a header line.
std::string rows_of(const std::string& cell, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += cell + "\n";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ImportBad,
    testing::Values(
        BadTable{"missing values",
                 "id,A,B\nx,NA,1\ny,2,\nz,.,?\nw,nan,3\n",
                 {},
                 "sizepca: t.csv:2: column A: missing value \"NA\"\n"
                 "sizepca: t.csv:3: column B: missing value \"\"\n"
                 "sizepca: t.csv:4: column A: missing value \".\"\n"
                 "sizepca: t.csv:4: column B: missing value \"?\"\n"
                 "sizepca: t.csv:5: column A: missing value \"nan\"\n"
                 "sizepca: t.csv: 5 bad cells; --drop-incomplete leaves out the specimens with "
                 "missing values; nothing was written\n"},
        BadTable{"text cell after a cell of two lines",
                 "A,notes,B\n1,\"two\nlines\",abc\n",
                 {"--columns", "1,3"},
                 "sizepca: t.csv: column B holds no number: name it with --group or --label, or "
                 "choose the measurements with --columns\n"
                 "sizepca: t.csv:3: column B: not a number \"abc\"\n"
                 "sizepca: t.csv: 1 bad cell; nothing was written\n"},
        BadTable{"beyond the float range",
                 "A,B\n1,3.5e38\n-1e39,2\n",
                 {},
                 "sizepca: t.csv:2: column B: beyond the float range \"3.5e38\"\n"
                 "sizepca: t.csv:3: column A: beyond the float range \"-1e39\"\n"
                 "sizepca: t.csv: 2 bad cells; nothing was written\n"},
        BadTable{
            "short row", "A,B\n1,2\n3\n", {}, "sizepca: t.csv:3: 1 cell where the header has 2\n"},
        BadTable{"long row without a header",
                 "1,2\n3,4,5\n",
                 {},
                 "sizepca: t.csv:2: 3 cells where the first line has 2\n"},
        BadTable{"badly quoted", "A,B\n1,2\"x\n", {}, "sizepca: t.csv:2: badly quoted cell\n"},
        // A lone CR ends a record and a line like LF: the first record is the header alone,
        // and every line is counted.
        BadTable{"long row after a header ended by a lone CR",
                 "a,b\r1,2,3\r4,5,6\r",
                 {},
                 "sizepca: t.csv:2: 3 cells where the header has 2\n"},
        BadTable{"short row among lone CR lines",
                 "a,b\r1,2\r3\r4,5\r",
                 {},
                 "sizepca: t.csv:3: 1 cell where the header has 2\n"},
        BadTable{"a row of text after a header ended by a lone CR",
                 "A,B\rx,y\n1,2\n",
                 {},
                 "sizepca: t.csv:2: column A: not a number \"x\"\n"
                 "sizepca: t.csv:2: column B: not a number \"y\"\n"
                 "sizepca: t.csv: 2 bad cells; nothing was written\n"},
        BadTable{"a missing value on the third of lone CR lines",
                 "A,B\r1,2\r3,NA\r",
                 {},
                 "sizepca: t.csv:3: column B: missing value \"NA\"\n"
                 "sizepca: t.csv: 1 bad cell; --drop-incomplete leaves out the specimens with "
                 "missing values; nothing was written\n"},
        BadTable{"line numbers count CR, LF and CR LF inside quotes once each",
                 "A,notes,B\r\n1,\"x\ry\r\nz\n\",abc\r\n\r2,\"\",\n",
                 {"--columns", "1,3"},
                 "sizepca: t.csv: column B holds no number: name it with --group or --label, or "
                 "choose the measurements with --columns\n"
                 "sizepca: t.csv:5: column B: not a number \"abc\"\n"
                 "sizepca: t.csv:7: column B: missing value \"\"\n"
                 "sizepca: t.csv: 2 bad cells; --drop-incomplete leaves out the specimens with "
                 "missing values; nothing was written\n"},
        BadTable{"more than twenty bad cells",
                 "A\n" + rows_of("x", 25),
                 {},
                 [] {
                   std::string errors;
                   for (int line = 2; line <= 21; ++line) {
                     errors += "sizepca: t.csv:" + std::to_string(line) +
                               ": column A: not a number \"x\"\n";
                   }
                   return errors +
                          "sizepca: t.csv: 25 bad cells (the first 20 are listed); nothing was "
                          "written\n";
                 }()},
        BadTable{"too many rows",
                 rows_of("1", 32767),
                 {},
                 "sizepca: t.csv: 32767 specimens (rows): the programs take at most 32766\n"},
        BadTable{"too many columns",
                 [] {
                   // The line starts with one cell and the loop adds 32766, which makes 32767
                   // columns.
                   std::string line = "1";
                   for (int i = 1; i < 32767; ++i) line += ",1";
                   return line + "\n";
                 }(),
                 {},
                 "sizepca: t.csv: 32767 measurement columns: the programs take at most 32766\n"},
        BadTable{"a name without a header",
                 "1,2\n",
                 {"--group", "sp"},
                 "sizepca: --group: \"sp\" is neither a column name of the header nor a column "
                 "number\n"},
        BadTable{"a group that is also a measurement",
                 "sp,A,B\nx,1,2\n",
                 {"--group", "sp", "--columns", "1-3"},
                 "sizepca: --columns: column 1 is the group column\n"}),
    case_name<BadTable>);

TEST(Import, DropIncompleteLeavesOutAndListsTheSpecimensWithMissingValues) {
  TempDir dir;
  // Row y lacks both values, so its message names column A and counts 1 more. Row w lacks only A.
  // Their line numbers, 3 and 5, include the header.
  dir.write("t.csv", "id,A,B\nx,1,2\ny,NA,\nz,3,4\nw,.,5\n");
  const RunResult run = sizepca(dir, {"--drop-incomplete", "t.csv"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors,
            "sizepca: t.csv: the measurements are columns 2-3 (A, B); --columns chooses others\n"
            "sizepca: t.csv:3: specimen left out: missing value in column A and 1 more\n"
            "sizepca: t.csv:5: specimen left out: missing value in column A\n"
            "sizepca: 2 specimens with missing values left out\n");
  EXPECT_EQ(run.output, "t.dat: 2 rows (specimens), 2 columns (variables)\n");
  EXPECT_EQ(read_back(dir.read("t.dat"), 4), (std::vector<float>{1, 2, 3, 4}));
  // The specimens that stay are numbered afresh: z was the third in the table and is row 2 here,
  // to agree with the rows of the data file.
  EXPECT_EQ(dir.read("t.specimens.csv"), "row,label,group\n1,x,\n2,z,\n");
}

TEST(Import, KeepsValuesNotAboveTheFloorWithAWarning) {
  TempDir dir;
  // 0, 1e-6 and -2 are the three values counted: a value equal to the floor is not above it.
  // 1.5e-6 is above it and is not counted.
  dir.write("t.csv", "A,B\n0,1e-6\n-2,1.5e-6\n");
  const RunResult run = sizepca(dir, {"t.csv"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors,
            "sizepca: t.csv: the measurements are columns 1-2 (A, B); --columns chooses others\n"
            "sizepca: warning: 3 values are not above 0.000001; SHAPEPC and GENCOMP replace them "
            "by 0.000001 before taking logarithms\n");
  // The data file keeps the values as they were, the negative one too; replacing them is left to
  // the analysis programs.
  EXPECT_EQ(read_back(dir.read("t.dat"), 4),
            (std::vector<float>{0, static_cast<float>(1e-6), -2, static_cast<float>(1.5e-6)}));
}

TEST(Import, WarnsWhenTheVariablesOutnumberTheSpecimens) {
  TempDir dir;
  // Two specimens with three variables. It is only a warning: the status is 0.
  dir.write("t.csv", "A,B,C\n1,2,3\n4,5,6\n");
  const RunResult run = sizepca(dir, {"t.csv"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors,
            "sizepca: t.csv: the measurements are columns 1-3 (A, B, C); --columns chooses others\n"
            "sizepca: warning: more columns (variables) than rows (specimens): SHAPEPC and "
            "GENCOMP need at least as many specimens as variables\n");
}

// Without --columns the import says which columns it took: by number, as runs, and by name (the
// first two and the last of more than six).
TEST(Import, WithoutColumnsItNamesTheColumnsItTook) {
  struct Case {
    std::string table;
    std::vector<std::string> arguments;
    std::string said;  // the line on standard error, without "sizepca: t.csv: "
  };
  // Neighbouring columns are joined into a run and others listed apart: with g as the group
  // column, "1, 3-4". The last table has seven measurements, one above the limit of six, so only
  // a, b and g are named.
  const std::vector<Case> cases = {
      {"id,A,B\nx,1,2\n", {}, "the measurements are columns 2-3 (A, B)"},
      {"A,g,B,C\n1,x,2,3\n", {"--group", "g"}, "the measurements are columns 1, 3-4 (A, B, C)"},
      {"1,2\n3,4\n", {}, "the measurements are columns 1-2 (V1, V2)"},
      {"n,a,b,c,d,e,f,g\nx,1,2,3,4,5,6,7\n", {}, "the measurements are columns 2-8 (a, b, ..., g)"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("t.csv", c.table);
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("t.csv");
    const RunResult run = sizepca(dir, arguments);
    ASSERT_EQ(run.status, 0) << run.errors;
    // Only the first line is taken, because these small tables also draw the warning about too few
    // specimens. If standard error were empty, find would give npos, npos + 1 is 0, and the line
    // would be empty too.
    const std::string first_line = run.errors.substr(0, run.errors.find('\n') + 1);
    EXPECT_EQ(first_line, "sizepca: t.csv: " + c.said + "; --columns chooses others\n") << c.table;
  }
  TempDir dir;
  // Three rows for three columns, so that the warning about too few specimens does not come and
  // standard error can be expected empty.
  dir.write("t.csv", "A,B,C\n1,2,3\n4,5,6\n7,8,9\n");
  EXPECT_EQ(sizepca(dir, {"--columns", "1-3", "t.csv"}).errors, "");
}

// A group column left out of --group holds no number: the hint that says so comes before the
// bad cells it makes, not after twenty of them.
TEST(Import, TheHintOfAColumnWithoutNumbersComesFirst) {
  TempDir dir;
  dir.write("apes.csv", sizepca_testing::example_text("apes.csv"));
  // Only species is named as a group, so the sex column, with its "F" and "M", is taken for a
  // measurement.
  const RunResult run = sizepca(dir, {"--group", "species", "apes.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.errors.starts_with(
      "sizepca: apes.csv: column sex holds no number: name it with --group or --label, or "
      "choose the measurements with --columns\n"
      "sizepca: apes.csv:2: column sex: not a number \"F\"\n"))
      << run.errors;
}

TEST(Import, BigTablesReadInPiecesGiveWhatOneReadingGives) {
  // Enough rows for several pieces, with quoted line breaks and quotes near every cut, for each
  // kind of line end.
  for (const std::string end : {"\n", "\r", "\r\n"}) {
    TempDir dir;
    std::string table = "id,A,B,notes" + end;
    std::string expected_labels = "row,label,group\n";
    std::vector<float> values;
    // Each record takes two lines, since its quoted notes cell holds a line end and doubled
    // quotes. A cut between pieces may thus fall inside quotes, where a line end does not end the
    // record.
    for (int i = 1; i <= 30000; ++i) {
      table.append("s").append(std::to_string(i)).append(",").append(std::to_string(i));
      table.append(".5,").append(std::to_string(i % 97)).append(",\"a \"\"note\"\",");
      table.append(end).append("over two lines\"").append(end);
      expected_labels += std::to_string(i) + ",s" + std::to_string(i) + ",\n";
      // i + 0.5 is exact in a float up to 30000.5, so the expected values carry no rounding of
      // their own.
      values.push_back(static_cast<float>(i + 0.5));
      values.push_back(static_cast<float>(i % 97));
    }
    // A record of five cells under a header of four, placed last, so that its line number is right
    // only if the lines of all the pieces before it were added up.
    const std::string last = "s,1,2,3,4" + end;
    table += last;
    dir.write("t.csv", table);
    const RunResult bad = sizepca(dir, {"--columns", "2-3", "t.csv"});
    EXPECT_EQ(bad.errors, "sizepca: t.csv:60002: 5 cells where the header has 4\n")
        << testing::PrintToString(end);
    // Cuts off the bad record by its length and leaves the rest as it was for the second import.
    table.resize(table.size() - last.size());
    dir.write("t.csv", table);
    const RunResult run = sizepca(dir, {"--columns", "2-3", "t.csv"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(read_back(dir.read("t.dat"), values.size()), values);
    EXPECT_EQ(dir.read("t.specimens.csv"), expected_labels);
  }
}

// Why an unprivileged run could not take place, when it could not.
constexpr int kNoUserNobody = testing_support::kNoUserNobody;
// These values take the place of the program's exit status in the result, so the test looks at
// them before it judges the run.
constexpr int kProgramOutOfReach = testing_support::kOutOfReach;

// Runs sizepca import as the unprivileged user "nobody" when the tests run as root, for whom
// no folder is read-only. The program runs from a copy in `dir`, since nobody may not reach the
// build folder (a clone in a folder that only root may enter); status kProgramOutOfReach says
// that nobody cannot reach `dir` either.
RunResult run_unprivileged(const TempDir& dir, const std::vector<std::string>& arguments) {
  // For an ordinary user the folder's permissions hold as they are, so the built program can be
  // run directly.
  if (::geteuid() != 0) return sizepca(dir, arguments);
  const fs::path program = dir / "sizepca";
  fs::copy_file(testing_support::program_path("sizepca"), program);
  // Set explicitly, because the copy belongs to root and "nobody" can run it only through the
  // rights of the others.
  fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  testing_support::Launch launch;
  launch.command = {program.string(), "import"};
  launch.command.insert(launch.command.end(), arguments.begin(), arguments.end());
  launch.directory = dir.path();
  launch.unprivileged = true;
  return testing_support::run(launch);
}

TEST(Import, AReadOnlyOutputFolderGetsNoFile) {
  TempDir dir;
  // The user "nobody" has to be able to enter this folder to reach both the program's copy and the
  // table.
  fs::permissions(dir.path(), fs::perms::all, fs::perm_options::add);
  dir.write("t.csv", "A,B\n1,2\n");
  fs::create_directory(dir / "out");
  // Reading and entering are allowed but writing is not, for the owner as well, since without root
  // the test runs as the folder's owner.
  fs::permissions(dir / "out", fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  const RunResult run = run_unprivileged(dir, {"-o", "out/t.dat", "t.csv"});
  // Both skips stand before the expectations: when the run could not take place, its status says
  // nothing about sizepca.
  if (run.status == kNoUserNobody) GTEST_SKIP() << "no user nobody (65534) to run as";
  if (run.status == kProgramOutOfReach) {
    GTEST_SKIP() << "the user nobody cannot reach " << dir.path()
                 << " (the temporary folder is in a folder that only root may enter)";
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "sizepca: out/t.dat: cannot create: Permission denied\n");
  // Empty also means that no temporary file was left beside the output.
  EXPECT_TRUE(fs::is_empty(dir / "out"));
}

TEST(Import, AnOutputThatNamesTheTableIsRefused) {
  TempDir dir;
  const std::string table = "A,B\n1,2\n";
  dir.write("t.csv", table);
  fs::create_directory(dir / "sub");
  // Three spellings of one file, the last through another folder. A comparison of the names as
  // text would catch just the first, so the check has to see that they lead to the same file.
  for (const std::string output : {"t.csv", "./t.csv", "sub/../t.csv"}) {
    const RunResult run = sizepca(dir, {"-o", output, "t.csv"});
    EXPECT_EQ(run.status, 1) << output;
    EXPECT_EQ(run.errors,
              "sizepca: " + output +
                  ": is an input of this command (t.csv); choose another output name\n");
    EXPECT_EQ(dir.read("t.csv"), table);
  }
  // The sidecars' names are outputs too: "t" as the data file makes "t.specimens.csv".
  dir.write("t.specimens.csv", table);
  // Here -o names a different file, "t", but the specimens sidecar derived from it would be the
  // input table. The table has to be unchanged afterwards.
  const RunResult run = sizepca(dir, {"-o", "t", "t.specimens.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(dir.read("t.specimens.csv"), table);
}

TEST(Import, AMissingTableIsNamed) {
  TempDir dir;
  // The text after the name is the system's own message for a file that does not exist.
  const RunResult run = sizepca(dir, {"nope.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "sizepca: nope.csv: No such file or directory\n");
}

// The example tables import with their groups, and the crabs give SHAPEPC the same report as
// the shipped data file, apart from the data file's name.
TEST(Import, CrabsRoundTripThroughShapepc) {
  TempDir dir;
  dir.write("crabs.csv", sizepca_testing::example_text("crabs.csv"));
  dir.write("crabs.dat", sizepca_testing::example_text("crabs.dat"));
  // With -o the sidecars take their names from the data file, crabs-import, and not from the
  // table. The shipped crabs.dat stays in place for the first of the two analyses.
  const RunResult import = run_program(
      "sizepca", "", dir.path(), {},
      {"import", "--group", "sp,sex", "--columns", "4-8", "-o", "crabs-import.dat", "crabs.csv"});
  ASSERT_EQ(import.status, 0) << import.errors;
  EXPECT_EQ(import.output, "crabs-import.dat: 200 rows (specimens), 5 columns (variables)\n");
  const std::string specimens = dir.read("crabs-import.specimens.csv");
  // One row from each block of 50, the last row among them. The leading line feed ties the number
  // to the start of a line, so that "1,," cannot be found inside "51,,".
  for (const char* group :
       {"\n1,,B M,B,M\n", "\n51,,B F,B,F\n", "\n101,,O M,O,M\n", "\n200,,O F,O,F\n"}) {
    EXPECT_NE(specimens.find(group), std::string::npos) << group;
  }
  EXPECT_EQ(dir.read("crabs-import.variables.csv"), "column,name\n1,FL\n2,RW\n3,CL\n4,CW\n5,BD\n");

  sizepca_testing::AnalysisRun run;
  run.components = 5;
  run.report = "shipped.rep";
  sizepca_testing::run_analysis(run, dir.path());
  // Only the data file and the report change between the two runs. The other settings stay the
  // same, so a difference between the reports can come only from the data or its name.
  run.data_file = "crabs-import.dat";
  run.report = "imported.rep";
  sizepca_testing::run_analysis(run, dir.path());
  std::string shipped = dir.read("shipped.rep");
  const std::string name_line = "DATA WERE READ FROM FILE: crabs.dat AS";
  const std::size_t at = shipped.find(name_line);
  ASSERT_NE(at, std::string::npos);
  // The name of the data file is the one difference allowed. After it is put into the shipped
  // report the two texts have to agree in every character, figures included.
  shipped.replace(at, name_line.size(), "DATA WERE READ FROM FILE: crabs-import.dat AS");
  EXPECT_EQ(dir.read("imported.rep"), shipped);
}

TEST(Import, TheLandmarkTablesImportWithTheirGroups) {
  // `groups` goes to --group as it is, `output` is the whole of standard output and
  // `specimens_start` the header and first row of the sidecar. In rats.csv the groups are numbers,
  // "1 7", and are still kept out of the measurements. In mice.csv the column itself is called
  // group, so that name stands twice in the header: once for the joined group and once for the
  // column.
  const struct {
    const char* file;
    const char* groups;
    const char* output;
    const char* specimens_start;
  } cases[] = {
      {"apes.csv", "species,sex", "apes.dat: 167 rows (specimens), 28 columns (variables)\n",
       "row,label,group,species,sex\n1,,gorilla F,gorilla,F\n"},
      {"rats.csv", "rat,age_days", "rats.dat: 144 rows (specimens), 28 columns (variables)\n",
       "row,label,group,rat,age_days\n1,,1 7,1,7\n"},
      {"mice.csv", "group", "mice.dat: 76 rows (specimens), 15 columns (variables)\n",
       "row,label,group,group\n1,,control,control\n"},
      {"iris.csv", "Species", "iris.dat: 150 rows (specimens), 4 columns (variables)\n",
       "row,label,group,Species\n1,,setosa,setosa\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write(c.file, sizepca_testing::example_text(c.file));
    // Without --columns the import chooses the measurements itself, so the number of variables in
    // the expected output also checks that choice.
    const RunResult run = sizepca(dir, {"--group", c.groups, c.file});
    EXPECT_EQ(run.status, 0) << c.file << run.errors;
    EXPECT_EQ(run.output, c.output);
    // Takes off the four characters of ".csv": "apes.csv" gives "apes", the stem of the sidecar's
    // name.
    const std::string stem = std::string(c.file).substr(0, std::string(c.file).size() - 4);
    EXPECT_TRUE(dir.read(stem + ".specimens.csv").starts_with(c.specimens_start)) << c.file;
  }
}

}  // namespace
