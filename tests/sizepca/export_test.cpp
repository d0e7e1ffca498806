// sizepca export on real SHAPEPC and GENCOMP runs of the crabs, imported from their table: the
// scores, data and matrices equal to the floats of the runs' files, the figures equal to the
// reports', VUZEDI fed without typing, and bad inputs refused with nothing written.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/sizepca/analysis_run.hpp"
#include "tests/support/run_program.hpp"
#include "textio/number_reader.hpp"
#include "textio/number_text.hpp"

namespace {

using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;

// The runs every test reads, made once: the crabs imported with their groups, then SHAPEPC
// with K = 5, 3 and 5 stopped at the first pause, and GENCOMP with K = 5.
class Export : public testing::Test {
 protected:
  // GoogleTest calls this once, before the first test of the suite, so the import and the four
  // analyses are paid for once. An ASSERT failure here only leaves this function, and the analyses
  // after it are then not run. The tests share the folder, so a test that changes one of its files
  // changes it for the tests that follow.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    dir_->write("crabs.csv", sizepca_testing::example_text("crabs.csv"));
    // No -o is given, so the output names come from the table's name: crabs.dat,
    // crabs.specimens.csv and crabs.variables.csv. The tests pass the two sidecars by these names.
    // The import has to come before the analyses, which read crabs.dat.
    const RunResult import =
        run_program("sizepca", "", dir_->path(), {},
                    {"import", "--group", "sp,sex", "--columns", "4-8", "crabs.csv"});
    ASSERT_EQ(import.status, 0) << import.errors;
    // Each tuple is a file stem, the program, K and whether the run stops at the first pause. The
    // files are named by the stem and not by the program, because three of the four runs are
    // SHAPEPC and would otherwise overwrite each other's reports and scores.
    for (const auto& [name, program, k, quit] :
         {std::tuple{"shapepc", "shapepc", 5, false}, std::tuple{"gencomp", "gencomp", 5, false},
          std::tuple{"shapepc3", "shapepc", 3, false}, std::tuple{"quit", "shapepc", 5, true}}) {
      sizepca_testing::AnalysisRun run;
      run.program = program;
      run.components = k;
      run.quit_at_first_pause = quit;
      const std::string stem = name;
      run.report = stem + ".rep";
      run.correlations = stem + "-correlations.txt";
      run.scores = stem + "-scores.txt";
      run.sizefree = stem + "-sizefree.txt";
      sizepca_testing::run_analysis(run, dir_->path());
    }
  }
  // Deleting the folder object ends the life of the shared runs, so nothing may use dir_ after the
  // last test of the suite.
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  // The arguments are taken by value because "export" is put in front of them. The program runs
  // inside the shared folder with empty standard input, so plain file names such as "shapepc.rep"
  // are enough.
  static RunResult sizepca(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "export");
    return run_program("sizepca", "", dir_->path(), {}, arguments);
  }

  // Static because GoogleTest makes a new fixture object for each test, while the folder has to
  // outlive them all. It is a pointer so that the folder is made in SetUpTestSuite and not when
  // the program starts.
  static TempDir* dir_;
};

TempDir* Export::dir_ = nullptr;

// An empty part between two separators is kept, but nothing follows a separator at the very end:
// "1,,B M" gives three parts, "a,b," only two, and empty text none. So a text of 201 lines that
// ends with a line feed counts as 201 parts, and a row whose last cell is empty comes out one cell
// short.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// The float that the reading rule reads from a cell of the CSV output.
float read_rule(const std::string& text) {
  // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void. A cell
  // that is no number is reported with its text, and the comparison in the caller still goes on
  // with the returned value.
  const textio::TypedNumber number = textio::parse_typed_number(text);
  EXPECT_EQ(number.status, textio::NumberStatus::ok) << text;
  return number.value;
}

// Reads exactly `count` numbers, in file order. The reader throws at the end of the text, so a
// file with too few values fails the test, while values beyond `count` go unnoticed.
std::vector<float> read_floats(const std::string& text, std::size_t count) {
  auto reader = textio::NumberReader::from_text(text);
  std::vector<float> values;
  for (std::size_t i = 0; i < count; ++i) values.push_back(reader.next());
  return values;
}

// The blank-separated words of a line.
std::vector<std::string> words(const std::string& line) {
  // Extraction with >> skips runs of blanks of any length, so the report's column widths do not
  // matter: "EIGENVALUE  1  =  3" gives four words.
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The report's lines, without CR LF.
std::vector<std::string> report_lines(const std::string& report) {
  // Splitting at the line feed leaves the CR at the end of each line. It is taken off here, so
  // that an empty report line becomes an empty string and a line number can be counted from a
  // heading.
  std::vector<std::string> lines;
  for (std::string line : split(report, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST_F(Export, ScoresAreTheScoresFilesFloatsWithTheirLabels) {
  for (const auto& [name, k] :
       {std::pair{"shapepc", 5}, std::pair{"gencomp", 5}, std::pair{"shapepc3", 3}}) {
    const std::string stem = name;
    const RunResult run = sizepca({"scores", "--report", stem + ".rep", "--scores",
                                   stem + "-scores.txt", "--specimens", "crabs.specimens.csv"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // The scores file holds five values for each specimen even in the run with K = 3, so the row
    // stride is 5 for every run while only the first k of a row are compared. For the second
    // specimen (i = 1) the comparison starts at scores[5].
    const std::vector<float> scores = read_floats(dir_->read(stem + "-scores.txt"), 200 * 5);
    const std::vector<std::string> lines = split(run.output, '\n');
    ASSERT_EQ(lines.size(), 201u) << name;
    std::string header = "row,label,group";
    for (int j = 1; j <= k; ++j) header += ",PC" + std::to_string(j);
    EXPECT_EQ(lines[0], header);
    // The crabs stand in blocks of 50 with the same species and sex, so i / 50 picks the group:
    // specimens 0 to 49 are "B M" and specimen 50 is the first "B F". The group is the sp and sex
    // cells joined by a blank, in the order given to --group.
    const char* groups[] = {"B M", "B F", "O M", "O F"};
    for (std::size_t i = 0; i < 200; ++i) {
      const std::vector<std::string> cells = split(lines[i + 1], ',');
      // Three leading cells, then one for each component. The label cell is empty for the crabs,
      // but it lies between two commas and so is still counted by split.
      ASSERT_EQ(cells.size(), 3u + static_cast<std::size_t>(k)) << lines[i + 1];
      EXPECT_EQ(cells[0], std::to_string(i + 1));
      EXPECT_EQ(cells[1], "");
      EXPECT_EQ(cells[2], groups[i / 50]);
      for (std::size_t j = 0; j < static_cast<std::size_t>(k); ++j) {
        // Floats are compared for equality and not within a tolerance: the CSV text has to carry
        // enough digits to give back the very float that stands in the scores file.
        EXPECT_EQ(read_rule(cells[3 + j]), scores[i * 5 + j]) << name << " row " << i + 1;
        // The same cell goes through the standard library's conversion as well. Digits that only
        // the programs' own reading rule turned back into the right float would pass the line
        // above and fail here.
        EXPECT_EQ(std::stof(cells[3 + j]), scores[i * 5 + j]) << "as any CSV reader reads it";
      }
    }
  }
}

// The report is parsed here independently of the export, by line prefix and word position, and the
// export's cells are then compared with those words. A change in the report's layout therefore has
// to be followed in the word numbers and line offsets used here.
TEST_F(Export, EigenvaluesVectorsAndLoadingsAreTheReportsFigures) {
  for (const char* name : {"shapepc", "gencomp", "shapepc3"}) {
    const std::string report = std::string(name) + ".rep";
    const std::vector<std::string> lines = report_lines(dir_->read(report));
    // The report's figures, read here from its lines.
    std::vector<std::vector<std::string>> eigenvalues;
    // Indexed as tables[component][variable][word]. Components are in the order of their headings
    // in the report, and the words are those of one row of the table.
    std::vector<std::vector<std::vector<std::string>>> tables;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // From "EIGENVALUE  1  =  3  OR  75   %" the words 1, 3 and 5 are the component, the value
      // and the percentage. The line two below, "CUMULATIVE % =  75", has its number as word 3.
      // The blank after the keyword keeps out a heading that merely begins with the same letters.
      if (lines[i].starts_with("EIGENVALUE ")) {
        const auto w = words(lines[i]);
        const auto c = words(lines[i + 2]);
        eigenvalues.push_back({w[1], w[3], w[5], c[3]});
      }
      // The rows of the five variables start three lines below the heading of their component,
      // with the heading's own lines in between.
      if (lines[i].starts_with("EIGENVECTOR ")) {
        tables.emplace_back();
        for (std::size_t v = 0; v < 5; ++v) tables.back().push_back(words(lines[i + 3 + v]));
      }
    }
    const RunResult values = sizepca({"eigenvalues", "--report", report});
    ASSERT_EQ(values.status, 0) << values.errors;
    const auto value_lines = split(values.output, '\n');
    ASSERT_EQ(value_lines.size(), eigenvalues.size() + 1) << name;
    EXPECT_EQ(value_lines[0], "component,eigenvalue,percent,cumulative");
    for (std::size_t k = 0; k < eigenvalues.size(); ++k) {
      const auto cells = split(value_lines[k + 1], ',');
      ASSERT_EQ(cells.size(), 4u);
      EXPECT_EQ(cells[0], eigenvalues[k][0]);
      for (std::size_t f = 1; f < 4; ++f) {
        // Both sides go through the reading rule, so the report and the CSV may write a number
        // differently as long as it reads as the same float.
        EXPECT_EQ(read_rule(cells[f]), read_rule(eigenvalues[k][f])) << name << " " << k + 1;
      }
    }
    // The second member is the word to take from a row of the report's table: word 0 is the
    // eigenvector's element and word 1 the loading. One loop thus covers both exports.
    for (const auto& [what, field] : {std::pair{"eigenvectors", 0}, std::pair{"loadings", 1}}) {
      const RunResult run =
          sizepca({what, "--report", report, "--variables", "crabs.variables.csv"});
      ASSERT_EQ(run.status, 0) << run.errors;
      const auto rows = split(run.output, '\n');
      ASSERT_EQ(rows.size(), 6u);
      std::string header = "variable";
      // The number of PC columns follows from the tables found in the report, so the same lines
      // serve the runs with K = 5 and the one with K = 3.
      for (std::size_t k = 1; k <= tables.size(); ++k) header += ",PC" + std::to_string(k);
      EXPECT_EQ(rows[0], header);
      const char* names[] = {"FL", "RW", "CL", "CW", "BD"};
      for (std::size_t v = 0; v < 5; ++v) {
        const auto cells = split(rows[v + 1], ',');
        ASSERT_EQ(cells.size(), tables.size() + 1);
        EXPECT_EQ(cells[0], names[v]);
        for (std::size_t k = 0; k < tables.size(); ++k) {
          // The CSV has a row for each variable and a column for each component, while the report
          // has a table for each component. That is why the indices are swapped, and why the
          // component is shifted by one past the name cell.
          EXPECT_EQ(read_rule(cells[k + 1]), read_rule(tables[k][v][field]))
              << name << " " << what << " variable " << v + 1 << " component " << k + 1;
        }
      }
    }
  }
}

TEST_F(Export, CorrelationsAndSizeFreeDataAreTheFilesFloats) {
  const RunResult correlations =
      sizepca({"correlations", "--report", "shapepc.rep", "--correlations",
               "shapepc-correlations.txt", "--variables", "crabs.variables.csv"});
  ASSERT_EQ(correlations.status, 0) << correlations.errors;
  // The file holds the full 5 x 5 matrix row by row, so element (i, j) is value i * 5 + j. In the
  // CSV it is one cell further right, after the variable's name.
  const auto matrix = read_floats(dir_->read("shapepc-correlations.txt"), 25);
  const auto rows = split(correlations.output, '\n');
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0], "variable,FL,RW,CL,CW,BD");
  for (std::size_t i = 0; i < 5; ++i) {
    const auto cells = split(rows[i + 1], ',');
    ASSERT_EQ(cells.size(), 6u);
    for (std::size_t j = 0; j < 5; ++j) EXPECT_EQ(read_rule(cells[j + 1]), matrix[i * 5 + j]);
  }

  const RunResult sizefree =
      sizepca({"sizefree", "--report", "gencomp.rep", "--sizefree", "gencomp-sizefree.txt",
               "--variables", "crabs.variables.csv"});
  ASSERT_EQ(sizefree.status, 0) << sizefree.errors;
  // 200 specimens of 5 variables, row by row. GENCOMP's run with K = 5 is used because size-free
  // data are exported only from a run that extracted all components.
  const auto data = read_floats(dir_->read("gencomp-sizefree.txt"), 1000);
  const auto lines = split(sizefree.output, '\n');
  ASSERT_EQ(lines.size(), 201u);
  // No --specimens is given here, and the label and group columns are there all the same. The
  // values thus begin at cell 3 with or without the sidecar.
  EXPECT_EQ(lines[0], "row,label,group,FL,RW,CL,CW,BD");
  for (std::size_t i = 0; i < 200; ++i) {
    const auto cells = split(lines[i + 1], ',');
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells[0], std::to_string(i + 1));
    for (std::size_t j = 0; j < 5; ++j) EXPECT_EQ(read_rule(cells[3 + j]), data[i * 5 + j]);
  }
}

// --factors adds the import's group columns, sp and sex, after the joined group; without it the
// header stays "row,label,group" and the values follow.
TEST_F(Export, FactorsAddTheGroupColumnsAfterTheGroup) {
  const char* sp[] = {"B", "B", "O", "O"};
  const char* sex[] = {"M", "F", "M", "F"};
  for (const char* what : {"scores", "sizefree"}) {
    SCOPED_TRACE(what);
    // The second letter tells the two words apart: 'c' in "scores", 'i' in "sizefree". The result
    // is the stem of the file that the suite's SHAPEPC run wrote, "shapepc-scores" or
    // "shapepc-sizefree".
    const std::string values = std::string("shapepc-") + (what[1] == 'c' ? "scores" : "sizefree");
    std::vector<std::string> arguments = {what,
                                          "--report",
                                          "shapepc.rep",
                                          std::string("--") + what,
                                          values + ".txt",
                                          "--specimens",
                                          "crabs.specimens.csv"};
    const RunResult plain = sizepca(arguments);
    arguments.push_back("--factors");
    const RunResult factors = sizepca(arguments);
    ASSERT_EQ(factors.status, 0) << factors.errors;
    const auto plain_lines = split(plain.output, '\n');
    const auto lines = split(factors.output, '\n');
    ASSERT_EQ(lines.size(), 201u);
    ASSERT_TRUE(plain_lines[0].starts_with("row,label,group,"));
    // "row,label,group," is 16 characters long, so substr(16) is the list of value columns, which
    // has to follow the two factor columns unchanged. The assertion on the line above makes sure
    // that the cut falls there.
    EXPECT_EQ(lines[0], "row,label,group,sp,sex," + plain_lines[0].substr(16));
    for (std::size_t i = 0; i < 200; ++i) {
      const auto cells = split(lines[i + 1], ',');
      const auto plain_cells = split(plain_lines[i + 1], ',');
      ASSERT_EQ(cells.size(), plain_cells.size() + 2);
      EXPECT_EQ(cells[3], sp[i / 50]);
      EXPECT_EQ(cells[4], sex[i / 50]);
      // The value cells are compared as text, not as numbers: --factors may shift them by two
      // places but may not change a digit.
      for (std::size_t j = 3; j < plain_cells.size(); ++j) EXPECT_EQ(cells[j + 2], plain_cells[j]);
    }
  }
}

// The size component is the same vector in both analyses, so VUZEDI finds a sum of cross
// products of 1 between the two first eigenvectors.
TEST_F(Export, EigenvectorMatricesFeedVuzedi) {
  for (const char* name : {"shapepc", "gencomp"}) {
    const RunResult run = sizepca({"eigenvectors", "--report", std::string(name) + ".rep",
                                   "--matrix", "-o", std::string(name) + "-vectors.txt"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // The counts are given on standard error also when -o names a file, here with the file's name
    // in front. They are the numbers VUZEDI asks for, so a user can copy them from this line.
    EXPECT_EQ(run.errors,
              std::string(name) + "-vectors.txt: 5 rows (eigenvectors), 5 columns (variables)\n");
    const std::string matrix = dir_->read(std::string(name) + "-vectors.txt");
    // Five line feeds and five CRs for five eigenvectors: one line each, ended by CR LF.
    EXPECT_EQ(std::count(matrix.begin(), matrix.end(), '\n'), 5);
    EXPECT_EQ(std::count(matrix.begin(), matrix.end(), '\r'), 5);
  }
  // VUZEDI reads its answers from standard input: the name of the listing, then for each matrix
  // its file name and its two sizes. The exported files go in as they are, with no editing between
  // the programs.
  const RunResult vuzedi = run_program(
      "vuzedi", "angles.txt\nshapepc-vectors.txt\n5\n5\ngencomp-vectors.txt\n5\n5\n", dir_->path());
  ASSERT_EQ(vuzedi.status, 0) << vuzedi.output;
  const std::string first_pair =
      "THE ANGLE BETWEEN MATRIX 1, EIGENVECTOR  1  AND \r\nMATRIX 2, EIGENVECTOR  1  IS: ";
  const std::string listing = dir_->read("angles.txt");
  const std::size_t at = listing.find(first_pair);
  ASSERT_NE(at, std::string::npos) << listing;
  // The search starts at the heading of the pair (1, 1), because the same words can follow for
  // other pairs of eigenvectors.
  const std::size_t sum = listing.find("WITH THE SUM OF CROSS PRODUCTS EQUAL TO: ", at);
  ASSERT_NE(sum, std::string::npos);
  // The 52 characters are 40 of text, 4 blanks, the 6 of "1.0000" and CR LF. Taking in the line
  // end shows that the number has no further digits.
  EXPECT_EQ(listing.substr(sum, 52), "WITH THE SUM OF CROSS PRODUCTS EQUAL TO:    1.0000\r\n");
}

TEST_F(Export, MatrixOnStandardOutputGivesTheCountsAlone) {
  const RunResult run = sizepca({"eigenvectors", "--report", "shapepc3.rep", "--matrix"});
  ASSERT_EQ(run.status, 0) << run.errors;
  // With no -o the matrix itself takes standard output, so the counts go to standard error,
  // without a file name, and cannot get into a redirected matrix.
  EXPECT_EQ(run.errors, "3 rows (eigenvectors), 5 columns (variables)\n");
  // The first eigenvector is the size vector, whose five elements are equal and whose squares add
  // up to 1: 1 / sqrt(5) = 0.447214. Five numbers of 8 characters, 4 blanks and the CR make 45
  // characters.
  EXPECT_EQ(run.output.substr(0, 45), "0.447214 0.447214 0.447214 0.447214 0.447214\r");
}

TEST_F(Export, BadInputsAreRefusedAndNothingIsWritten) {
  dir_->write("short-scores.txt", " 1 \r\n 2 \r\n");
  dir_->write("short.specimens.csv", "row,label,group\n1,a,\n");
  dir_->write("few.variables.csv", "column,name\n1,FL\n2,RW\n");
  // `errors` is the whole of standard error, so a second message, or a changed word in the first,
  // fails the case.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::string errors;
  } cases[] = {
      {"short scores file",
       {"scores", "--report", "shapepc.rep", "--scores", "short-scores.txt"},
       "sizepca: short-scores.txt: 2 values of scores, the report needs 200 x 5 = 1000\n"},
      {"specimens of the wrong length",
       {"scores", "--report", "shapepc.rep", "--scores", "shapepc-scores.txt", "--specimens",
        "short.specimens.csv"},
       "sizepca: short.specimens.csv: 1 specimens, the report has 200 rows (specimens)\n"},
      {"variables of the wrong length",
       {"loadings", "--report", "shapepc.rep", "--variables", "few.variables.csv"},
       "sizepca: few.variables.csv: 2 variables, the report has 5 columns (variables)\n"},
      {"not a report",
       {"eigenvalues", "--report", "crabs.csv"},
       "sizepca: crabs.csv: not a report of SHAPEPC or GENCOMP: its title line is missing\n"},
      {"tables stopped at a pause",
       {"eigenvectors", "--report", "quit.rep"},
       "sizepca: quit.rep: the report has no eigenvector table for component 5: the run was "
       "stopped at a pause; run it again and answer \"C\" at the pauses\n"},
      {"size-free data of a run with K < C",
       {"sizefree", "--report", "shapepc3.rep", "--sizefree", "shapepc-sizefree.txt"},
       "sizepca: shapepc3.rep: the run extracted 3 of 5 components, and size-free data come only "
       "from a run that extracts all\n"},
      {"output over an input",
       {"scores", "--report", "shapepc.rep", "--scores", "shapepc-scores.txt", "-o",
        "./shapepc-scores.txt"},
       "sizepca: ./shapepc-scores.txt: is an input of this command (shapepc-scores.txt); choose "
       "another output name\n"},
  };
  // Read before the loop, since the last case names this very file as its output.
  const std::string scores_before = dir_->read("shapepc-scores.txt");
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("-o");
    arguments.push_back("out.csv");
    // The other cases get "-o out.csv" so that a file written in spite of the refusal would be
    // seen. The last case brings its own -o, the scores file spelled with "./", and is told by its
    // last argument.
    if (c.arguments.back() == "./shapepc-scores.txt") arguments = c.arguments;
    const RunResult run = sizepca(arguments);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.errors, c.errors) << c.name;
    EXPECT_EQ(run.output, "") << c.name;
    EXPECT_FALSE(dir_->exists("out.csv")) << c.name;
  }
  // Compared with EXPECT_TRUE and not EXPECT_EQ, so that a failure does not print the thousand
  // scores twice.
  EXPECT_TRUE(dir_->read("shapepc-scores.txt") == scores_before);
}

// A report whose data file drew a note and whose roots were found in three ways: every export
// repeats the note on standard error, and --notes adds the column that says how each root was
// found, empty for a root of the plain iteration.
TEST_F(Export, NotesOfTheReportGoToStandardErrorAndIntoTheNoteColumn) {
  // A report written by hand, with only the lines the eigenvalue export needs. It has one NOTE
  // line, one root refined alone and a range of two roots found directly, which no run of the
  // crabs in this suite is asked to show.
  dir_->write("notes.rep",
              "   \r\n          \r\nPRINCIPAL COMPONENT ANALYSIS: SIZE-CONSTRAINED METHOD\r\n"
              "========= ========= ========\r\n          \r\n"
              "DATA WERE READ FROM FILE: a.dat AS  3  ROWS\r\nAND  4  COLUMNS.\r\n"
              "NOTE: WITH  3  SPECIMENS THE MATRIX HAS AT MOST  2  NON-ZERO ROOTS\r\n"
              "ROOT  2 REFINED IN DOUBLE PRECISION AFTER THE ITERATION STALLED\r\n"
              "ROOTS  3 TO  4 FOUND DIRECTLY: THE ITERATION DOES NOT CONVERGE\r\n"
              "PRINCIPAL COMPONENT ANALYSIS RESULTS:\r\n"
              "EIGENVALUE  1  =  3  OR  75   %\r\n----------\r\nCUMULATIVE % =  75 \r\n"
              "EIGENVALUE  2  =  1  OR  25   %\r\n----------\r\nCUMULATIVE % =  100 \r\n"
              "EIGENVALUE  3  =  1E-08  OR  0   %\r\n----------\r\nCUMULATIVE % =  100 \r\n"
              "EIGENVALUE  4  =  1E-08  OR  0   %\r\n----------\r\nCUMULATIVE % =  100 \r\n");
  // Only the line that begins with NOTE is repeated. The ROOT and ROOTS lines are missing from
  // this text, and since standard error is compared whole, they may not turn up there.
  const std::string note =
      "sizepca: notes.rep: NOTE: WITH  3  SPECIMENS THE MATRIX HAS AT MOST  2  NON-ZERO ROOTS\n";

  const RunResult plain = sizepca({"eigenvalues", "--report", "notes.rep"});
  ASSERT_EQ(plain.status, 0) << plain.errors;
  EXPECT_EQ(plain.errors, note);
  EXPECT_EQ(split(plain.output, '\n')[0], "component,eigenvalue,percent,cumulative");

  const RunResult noted = sizepca({"eigenvalues", "--report", "notes.rep", "--notes"});
  ASSERT_EQ(noted.status, 0) << noted.errors;
  EXPECT_EQ(noted.errors, note);
  const auto lines = split(noted.output, '\n');
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "component,eigenvalue,percent,cumulative,note");
  // "ROOTS  3 TO  4" marks both ends of the range as direct. The same two roots, printed as 1E-08,
  // also carry "not positive", and a semicolon joins the two remarks so that they stay in one
  // cell.
  const std::string notes[] = {"", "refined", "direct;not positive", "direct;not positive"};
  for (std::size_t k = 0; k < 4; ++k) {
    const std::string line = lines[k + 1];
    // The note is what follows the last comma. Split would drop the empty last cell of root 1,
    // while substr gives the empty string that is expected.
    EXPECT_EQ(line.substr(line.rfind(',') + 1), notes[k]) << "root " << k + 1;
  }
}

}  // namespace
