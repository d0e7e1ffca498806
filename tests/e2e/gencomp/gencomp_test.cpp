// GENCOMP run as a user runs it: answers on standard input, the data in a directory of its own.
// The console transcript, the report and the files are compared with text built from the
// dialogue's rules line by line, with the numbers worked out by the test itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/gencomp/reference.hpp"
#include "tests/support/expected_text.hpp"
#include "tests/support/run_program.hpp"
#include "textio/number_format.hpp"

namespace {

using gencomp_e2e::Analysis;
using gencomp_e2e::FloatRows;
using testing_support::Dialogue;
using testing_support::RunResult;
using testing_support::TempDir;

constexpr std::string_view kTitle = "PRINCIPAL COMPONENT ANALYSIS: SIZE-CONSTRAINED METHOD";
constexpr std::string_view kUnderline = "========= ========= ========";

// Seven individuals measured on four variables.
const FloatRows kData = {{12.1f, 8.3f, 4.2f, 20.5f}, {14.6f, 9.1f, 5.0f, 24.8f},
                         {10.2f, 7.7f, 3.6f, 17.9f}, {16.3f, 10.4f, 5.9f, 27.2f},
                         {13.0f, 8.0f, 4.8f, 22.1f}, {11.5f, 8.9f, 3.9f, 19.0f},
                         {15.2f, 9.6f, 5.6f, 26.4f}};

// The same 28 measurements as kData, as the program reads them. The expected numbers are computed
// from kData and the actual ones from this text, so a value changed in one place has to be changed
// in the other.
constexpr std::string_view kDataText =
    "12.1 8.3 4.2 20.5\r\n14.6 9.1 5.0 24.8\r\n10.2 7.7 3.6 17.9\r\n16.3 10.4 5.9 27.2\r\n"
    "13.0 8.0 4.8 22.1\r\n11.5 8.9 3.9 19.0\r\n15.2 9.6 5.6 26.4\r\n";

// The lines of a matrix text file: one value per line in the free format, CR LF.
std::string value_lines(const FloatRows& rows) {
  // Values go out row by row, and each one is ended by CR LF, the last included. A 7 by 4 table
  // therefore gives 28 lines, and an empty table gives an empty string.
  std::string text;
  for (const auto& row : rows) {
    for (float value : row) text += textio::free_format(value) + "\r\n";
  }
  return text;
}

// Banner and help choice with an answer that is not "H".
void banner_and_choice(Dialogue& x) {
  // Only the screen gets text here: the report receives its first lines in route_to_file. The
  // helpers append to one Dialogue, so a test has to call them in the order in which the program
  // asks its questions.
  x.screen.line().line().line(kTitle).line(kUnderline).line().line();
  x.screen.line("TYPE H FOR HELP, OTHERWISE TYPE C.")
      .prompt("[please respond with CAPITAL letters]...");
}

void route_to_file(Dialogue& x, std::string_view name) {
  x.screen.line().line().line("OUTPUT ROUTING SUBROUTINE").line().line();
  x.screen.line("DO YOU WANT TO ROUTE OUTPUT TO A FILE OR THE PRINTER?");
  x.screen.line("[NOTE A PRINTER MUST BE ATTACHED AND TURNED ON!]");
  x.screen.prompt("TYPE F OR P...").line().prompt("SPECIFY THE OUTPUT FILE NAME...");
  x.screen.line().text("OUTPUT TO BE SAVED IN FILE: ").text(name).end();
  // spacer(n) stands for a report line of n blanks, so these are the two lines of three blanks
  // that open the report. The screen gets empty lines instead, which is why the two channels are
  // built separately.
  x.report.spacer(3).spacer(3);
  x.screen.line().line();
}

void report_header(Dialogue& x) {
  x.report.spacer(10).spacer(10).line(kTitle).line(kUnderline).spacer(10).spacer(10);
}

void data_input(Dialogue& x, std::string_view name, int rows, int cols) {
  x.screen.prompt("SPECIFY THE NAME OF THE DATA FILE...");
  x.screen.line("WHAT ARE THE R BY C DIMENSIONS OF THE DATA FILE?");
  x.screen.prompt("THE NUMBER OF ROWS IS...").prompt("THE NUMBER OF COLUMNS IS...").line();
  x.report.spacer(9).text("DATA WERE READ FROM FILE: ").text(name).text(" AS ");
  // exact() sets a blank on each side of a positive whole number. With the blanks of the
  // neighbouring texts, 7 rows come out as "AS  7  ROWS", with two blanks before and two after the
  // number.
  x.report.exact(static_cast<float>(rows)).text(" ROWS").end();
  x.report.text("AND ").exact(static_cast<float>(cols)).text(" COLUMNS.").end().spacer(9);
}

void correlation(Dialogue& x, const Analysis& a, bool print, std::string_view file) {
  x.screen.line("DO YOU WANT TO PRINT THE CORRELATION MATRIX?").prompt("TYPE Y OR N...");
  x.screen.line("DO YOU WANT TO SAVE THIS MATRIX?").prompt("TYPE Y OR N...");
  // An empty file name stands for the answer "N" to the save question: the name is then not asked
  // for, and the confirmation further down is left out of both channels.
  if (!file.empty()) x.screen.prompt("SPECIFY THE FILE WHERE YOU WANT THE MATRIX SAVED...");
  if (print) {
    x.screen.line();
    x.report.spacer(7);
    x.both("THE FOLLOWING MATRIX HAS BEEN USED IN THE ANALYSIS:");
    x.screen.line();
    x.report.spacer(8);
    for (const auto& row : a.correlations) {
      for (float value : row) {
        x.screen.text("  ").exact(value, "##.####");
        x.report.text("  ").exact(value, "##.####");
      }
      x.screen.end();
      // A matrix row in the report ends with nine blanks after its last value, while the same row
      // on the screen ends directly after the value.
      x.report.line("         ");
    }
    x.screen.line();
    x.report.spacer(9);
  }
  if (!file.empty()) {
    x.screen.line();
    x.report.spacer(9);
    for (auto* channel : {&x.screen, &x.report}) {
      channel->text("THE MATRIX HAS BEEN WRITTEN TO THE FILE: ").text(file).end();
    }
    x.screen.line();
    x.report.spacer(9);
  }
}

// The component count; each of `refused` (larger than C) is answered by the maximum and the
// question again.
void component_count(Dialogue& x, int cols, std::string_view scores_file, int refused = 0) {
  x.screen.line().line("HOW MANY COMPONENTS DO YOU WANT TO EXTRACT?");
  // The loop has no condition of its own and ends in the middle, after the prompt that gets the
  // accepted answer. With refused = 2 the prompt appears three times and the "THE MAXIMUM IS"
  // reply twice. A negative count would never meet the exit.
  for (int i = 0;; ++i) {
    x.screen.text("THE USUAL NUMBER (AND THE MAXIMUM) IS ")
        .exact(static_cast<float>(cols))
        .prompt(" ...");
    if (i == refused) break;
    x.screen.text("THE MAXIMUM IS ").exact(static_cast<float>(cols)).end();
    x.screen.line("HOW MANY COMPONENTS DO YOU WANT TO EXTRACT?");
  }
  x.screen.line("DO YOU WANT TO SAVE THE COMPONENT SCORES IN A FILE?").prompt("TYPE Y OR N...");
  if (!scores_file.empty()) x.screen.prompt("SPECIFY THE FILE WHERE YOU WANT THE SCORES SAVED...");
}

// The results report for a whole-number K from 1 to C, every pause answered other than "Q".
void results(Dialogue& x, const Analysis& a) {
  x.screen.line().line().line("PRINCIPAL COMPONENT ANALYSIS RESULTS:");
  x.screen.line("========= ========= ======== =======").line().line();
  x.screen.line("NOTE: THE FIRST COMPONENT IS THE ISOMETRIC SIZE COMPONENT").line("----").line();
  x.report.spacer(9).spacer(9).line("PRINCIPAL COMPONENT ANALYSIS RESULTS:");
  x.report.line("========= ========= ======== =======").spacer(9).spacer(9);
  x.report.line("NOTE: THE FIRST COMPONENT IS THE ISOMETRIC SIZE COMPONENT").line("----").spacer(9);
  // The note goes to the report only, and only when fewer components than variables were chosen.
  // Comparing floats for equality is sound here because both sides are small whole numbers.
  if (a.k != static_cast<float>(a.cols)) {
    x.report.line("ALSO NOTE: ").text("  THAT ONLY ").exact(a.k);
    x.report.text(" DIMENSIONS/COMPONENTS WERE SELECTED.").end().spacer(10);
  }
  for (int j = 1; j <= a.cols; ++j) {
    const auto jf = static_cast<float>(j);
    // x.both takes one finished line. Lines put together from texts and numbers are written
    // through this loop over the two channels instead, which keeps their wording identical.
    for (auto* channel : {&x.screen, &x.report}) {
      channel->text("EIGENVALUE ").exact(jf).text(" = ").exact(a.eigenvalues[j - 1]).text(" OR ");
      channel->exact(a.percent[j - 1]).text("  %").end();
    }
    x.both("----------");
    for (auto* channel : {&x.screen, &x.report}) {
      channel->text("CUMULATIVE % = ").exact(a.cumulative[j - 1]).end();
    }
    x.screen.line();
    x.report.spacer(9);
    for (auto* channel : {&x.screen, &x.report}) {
      channel->text("EIGENVECTOR ").exact(jf).text("   COMPONENT   ").text("  % OF TOTAL").end();
    }
    // The second heading line is indented by 15 blanks on the screen but by 14 in the report, so
    // it cannot share the loop used for the lines around it.
    x.screen.text(std::string(15, ' ')).text("    LOADINGS    ").text("   VARIANCE ").end();
    x.report.text(std::string(14, ' ')).text("    LOADINGS    ").text("   VARIANCE ").end();
    for (auto* channel : {&x.screen, &x.report}) {
      channel->text("-----------    ").text("   ---------     ").text("------------").end();
    }
    for (int i = 1; i <= a.cols; ++i) {
      const double element = a.vectors[i - 1][j - 1];
      // The share of variance is the squared element times the component's percentage, computed in
      // double and rounded to float once. An element of 0.5 takes a quarter of the percentage:
      // with 80 % for the component it would show 20.
      const auto share = static_cast<float>(element * element * a.percent[j - 1]);
      for (auto* channel : {&x.screen, &x.report}) {
        channel->text("  ").exact(a.vectors[i - 1][j - 1], "##.######").text("       ");
        channel->exact(a.loadings[i - 1][j - 1], "##.######").text("      ");
        channel->exact(share, "##.######").end();
      }
    }
    x.screen.line().line();
    x.report.spacer(9).spacer(9);
    // Leaving before the pause means that the last selected component is never followed by one.
    // With K = 4 there is no pause at all; with K = 5 there is a single one, after component 4.
    // The answer lists in the tests have to supply exactly that many continue answers.
    if (jf == a.k) break;
    // Three empty lines follow the continue answer here, but only two in the score and size-free
    // tables.
    if (j >= 4) x.screen.line().prompt("TYPE C TO CONTINUE, Q TO QUIT...").line().line().line();
  }
}

// The scores for a whole-number K from 1 to C, every pause answered other than "Q".
void scores(Dialogue& x, const Analysis& a, std::string_view file) {
  x.screen.line("COMPONENT SCORES:").line("--------- ------").line();
  x.report.line("COMPONENT SCORES:").line("--------- ------").spacer(9);
  for (int j = 1; j <= a.cols; ++j) {
    const auto jf = static_cast<float>(j);
    // The screen heading has no blank of its own after "COMPONENT", while the report heading has
    // one. Since exact() adds a leading blank, the screen shows one blank before the number and
    // the report two.
    x.screen.line().text("COMPONENT").exact(jf).end().line("---------").line();
    x.report.spacer(7).text("COMPONENT ").exact(jf).end().line("--------- ").spacer(10);
    // All scores of a component are chained on one line, which is ended only after the loop. Each
    // channel gets its own end: the report closes with two blanks and a further line of two
    // blanks, the screen with an empty line.
    for (int i = 1; i <= a.rows; ++i) {
      x.screen.text("  ").exact(a.scores[i - 1][j - 1], "####.######");
      x.report.text("  ").exact(a.scores[i - 1][j - 1], "####.######");
    }
    x.screen.end().line();
    x.report.line("  ").spacer(2);
    // Blocks are shown for the first K components only, although the scores file holds all C of
    // them. As in the results, the exit comes before the pause, so the last block has none.
    if (jf == a.k) break;
    if (j >= 4) x.screen.line().prompt("TYPE C TO CONTINUE, Q TO QUIT...").line().line();
  }
  if (file.empty()) return;
  // On the screen the file name follows the colon directly; in the report a blank stands between
  // them.
  x.screen.line().text("THE COMPONENT SCORES HAVE BEEN WRITTEN TO THE FILE:").text(file).end();
  x.screen.line(" AS A STRING OF NUMBERS BY ROWS (I.E., ALL SCORES FOR");
  x.screen.line(" OBSERVATION i THEN OBSERVATION i+1 AND SO ON).");
  x.report.spacer(2).text("THE COMPONENT SCORES HAVE BEEN WRITTEN TO THE FILE: ").text(file).end();
  x.report.line(" AS A STRING OF NUMBERS BY ROWS (I.E., ALL SCORES FOR");
  x.report.line(" OBSERVATION i THEN OBSERVATION i+1 AND SO ON).");
  x.both(" ALSO NOTE: ALL COMPONENT SCORES ARE WRITTEN TO THE FILE");
  x.both(" INCLUDING ZEROES FOR OMITTED COMPONENTS.");
  x.both(" -- USE SCORECUT.EXE TO EXTRACT THE RELEVANT COMPONENTS.");
}

// The size-free stage with its questions answered "Y" (calculate), "Y" (save); `scaled` as the
// scaling answer decides; every pause answered with a continue answer other than "Q".
void size_free(Dialogue& x, const Analysis& a, bool scaled, std::string_view file) {
  x.screen.line();
  x.screen.line("DO YOU WANT TO CALCULATE THE SIZE-FREE DATA?").line();
  x.screen.line("PLEASE NOTE: THIS IS AN EXPERIMENTAL OPTION ONLY; AND").line("------ ---- ");
  x.screen.line("THIS OPTION IS NOT ADVISED IF AN EIGENVALUE");
  x.screen.line("APPROXIMATES ZERO (I.E., 1. e-8; check values above).").prompt("TYPE Y OR N...");
  x.screen.line("DO YOU WANT TO SAVE THE SIZE-FREE RAW DATA?").prompt("TYPE Y OR N...");
  x.screen.line("DO YOU WANT THE SIZE-FREE DATA SCALED TO THE ORIGINAL MEAN");
  x.screen.prompt(" AND THE RESIDUAL VARIANCE?  TYPE Y OR N...");
  x.screen.prompt("SPECIFY THE FILE WHERE YOU WANT THE SIZE-FREE DATA SAVED...");
  x.screen.line();
  x.report.spacer(5).spacer(5);
  x.screen.line();
  if (scaled) {
    x.both("THE SCALED SIZE-FREE DATA ARE: ");
    x.both("--- ------ ---- ---- ---- --- ");
    x.screen.line();
    // The report line after the title has four blanks for scaled data and five for unscaled data.
    // This difference is easily lost if the two branches are merged.
    x.report.spacer(4);
  } else {
    x.both("THE SIZE-FREE DATA ARE: ");
    x.both("--- ---- ---- ---- --- ");
    x.screen.line();
    x.report.spacer(5);
  }
  x.screen.line();
  x.report.spacer(5);
  for (int j = 1; j <= a.cols; ++j) {
    for (auto* channel : {&x.screen, &x.report}) {
      channel->text("VARIABLE: ").exact(static_cast<float>(j)).end().line("-------- ");
    }
    x.screen.line();
    x.report.spacer(5);
    for (int i = 1; i <= a.rows; ++i) {
      for (auto* channel : {&x.screen, &x.report})
        channel->text("  ").exact(a.size_free[i - 1][j - 1]);
    }
    x.screen.end().line();
    x.report.line("    ").spacer(4);
    // Unlike the component tables, this loop has no exit before the pause, so the last variable is
    // followed by one too. Four variables need one continue answer, and five need two, after
    // variables 4 and 5.
    if (j >= 4) x.screen.line().prompt("TYPE C TO CONTINUE, Q TO QUIT...").line().line();
  }
  x.screen.line();
  x.report.spacer(6);
  x.screen.text("THE SIZE-FREE DATA HAVE BEEN WRITTEN TO THE FILE:").text(file).end();
  x.report.text("THE SIZE-FREE DATA HAVE BEEN WRITTEN TO THE FILE: ").text(file).end();
  if (scaled) x.both(" WITH THE ORIGINAL MEAN AND RESIDUAL VARIANCE (SIZE REMOVED).");
}

// Every test gets a fresh fixture, hence its own directory with data.dat already in it. Runs
// within one test share that directory, so files written by an earlier run are still there for a
// later one.
class GencompRun : public ::testing::Test {
 protected:
  void SetUp() override { dir_.write("data.dat", kDataText); }
  RunResult run(const std::vector<std::string>& lines) {
    return testing_support::run_program("gencomp", testing_support::answers_text(lines),
                                        dir_.path());
  }
  TempDir dir_;
};

// All four components, every file asked for, the size-free data scaled or not: only "Y" scales,
// and any other answer is "N" for the values and every text alike.
TEST_F(GencompRun, AllComponentsWithSizeFreeData) {
  struct Case {
    std::string scaling_answer;
    bool scaled;
  };
  // Each pass uses the same directory and the same file names. The comparisons therefore hold only
  // if the program replaces an existing report, matrix, scores or size-free file rather than
  // appending to it.
  for (const Case& c : {Case{"Y", true}, Case{"N", false}, Case{"y", false}, Case{"", false}}) {
    SCOPED_TRACE("scaling answer \"" + c.scaling_answer + "\"");
    // The scaling flag changes nothing but the final step of the reference: exp(y) - 1 is either
    // kept as it is or multiplied by the raw standard deviation and added to the raw mean of the
    // variable.
    const Analysis a = gencomp_e2e::analyse(kData, 4, c.scaled);
    // After the dimensions come print and save for the matrix with its file, the component count,
    // save for the scores with its file, then calculate, save, scaling and file for the size-free
    // data. The closing "C" answers the pause after variable 4; K = 4 causes none in the earlier
    // tables.
    const RunResult result =
        run({"C", "F", "report.txt", "data.dat", "7", "4", "Y", "Y", "corr.txt", "4", "Y",
             "scores.txt", "Y", "Y", c.scaling_answer, "free.txt", "C"});

    Dialogue x;
    banner_and_choice(x);
    route_to_file(x, "report.txt");
    report_header(x);
    data_input(x, "data.dat", 7, 4);
    correlation(x, a, true, "corr.txt");
    component_count(x, 4, "scores.txt");
    results(x, a);
    scores(x, a, "scores.txt");
    size_free(x, a, c.scaled, "free.txt");

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, x.screen.str());
    EXPECT_EQ(dir_.read("report.txt"), x.report.str());
    EXPECT_EQ(dir_.read("corr.txt"), value_lines(a.correlations));
    EXPECT_EQ(dir_.read("scores.txt"), value_lines(a.scores));
    EXPECT_EQ(dir_.read("free.txt"), value_lines(a.size_free));
  }
}

// The crabs example: 200 observations of five variables, so every table pauses after its fourth
// block and the lines of 200 scores or values fold at the console's edge.
TEST_F(GencompRun, CrabsExample) {
  // The file is read in binary mode so that its bytes, line ends included, reach the test
  // directory unchanged.
  std::ifstream file(std::string(SIZEPCA_SOURCE_DIR) + "/examples/crabs.dat", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A file that cannot be opened gives an empty string, and the test stops here instead of
  // comparing an analysis of zeros.
  ASSERT_FALSE(text.empty());
  dir_.write("crabs.dat", text);
  FloatRows data(200, std::vector<float>(5));
  std::istringstream numbers(text);
  for (auto& row : data) {
    for (float& value : row) {
      // The field is new for every value. If the text held fewer than the 1000 numbers expected,
      // the extraction would leave it empty and strtod would turn it into 0.
      std::string field;
      numbers >> field;
      value = static_cast<float>(std::strtod(field.c_str(), nullptr));
    }
  }
  const Analysis a = gencomp_e2e::analyse(data, 5, true);
  // The matrix is printed but not saved, so no file name follows the "N". The first pair of "C"
  // answers serves the pause after component 4 in the results and the one in the scores. The
  // second pair serves the pauses after variables 4 and 5 of the size-free data.
  const RunResult result = run({"C", "F", "report.txt", "crabs.dat", "200", "5", "Y", "N", "5", "Y",
                                "scores.txt", "C", "C", "Y", "Y", "Y", "free.txt", "C", "C"});

  Dialogue x;
  banner_and_choice(x);
  route_to_file(x, "report.txt");
  report_header(x);
  data_input(x, "crabs.dat", 200, 5);
  correlation(x, a, true, "");
  component_count(x, 5, "scores.txt");
  results(x, a);
  scores(x, a, "scores.txt");
  size_free(x, a, true, "free.txt");

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, x.screen.str());
  EXPECT_EQ(dir_.read("report.txt"), x.report.str());
  EXPECT_EQ(dir_.read("scores.txt"), value_lines(a.scores));
  EXPECT_EQ(dir_.read("free.txt"), value_lines(a.size_free));
}

// Runs that end without size-free data or with the answer "N" to it. With K < C the report notes
// the selection, the percentages are of C, the scores file still holds all C scores of every
// observation (zero after K) and the size-free data are not offered. With two variables root 2
// is the all-ones direction again, its eigenvalue the rounding residue, reported as 1.0E-8 when
// not positive. A K larger than C is refused and asked again.
TEST_F(GencompRun, RunsWithoutSizeFreeData) {
  FloatRows two_variables;
  std::string two_variables_text;
  for (const auto& row : kData) {
    two_variables.push_back({row[0], row[1]});
    // This text has one value per line and plain LF ends, whereas kDataText has a row per line and
    // CR LF. The reference works on the floats themselves, so the text has to read back as the
    // same values.
    two_variables_text += textio::free_format(row[0]) + "\n" + textio::free_format(row[1]) + "\n";
  }
  struct Case {
    std::string name;
    const FloatRows* data;
    float k;
    std::vector<std::string> refused;
  };
  // The two-variable case has to stay last. It overwrites data.dat in the shared directory and
  // nothing restores it, so a four-variable case placed after it would read the wrong numbers.
  const std::vector<Case> cases = {{"K = 2 of 4", &kData, 2, {}},
                                   {"K = 1 of 4", &kData, 1, {}},
                                   {"K = 4 after 5 and 99", &kData, 4, {"5", "99"}},
                                   {"K = 2 of 2", &two_variables, 2, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FloatRows& data = *c.data;
    const int cols = static_cast<int>(data[0].size());
    if (c.data == &two_variables) dir_.write("data.dat", two_variables_text);
    // The empty string answers the question whether to print the matrix, and the expected text
    // below has the matrix printed: an empty answer counts as yes there. The "N" declines saving
    // it.
    std::vector<std::string> lines = {"x", "F", "report.txt", "data.dat", "7", std::to_string(cols),
                                      "",  "N"};
    lines.insert(lines.end(), c.refused.begin(), c.refused.end());
    lines.push_back(textio::free_format(c.k));
    lines.push_back("Y");
    lines.push_back("scores.txt");
    // The size-free question comes only when all components were extracted, so its answer is added
    // only then. K = 2 gives false with four variables and true with two.
    const bool offered = c.k >= static_cast<float>(cols);
    if (offered) lines.push_back("N");
    const RunResult result = run(lines);

    const Analysis a = gencomp_e2e::analyse(data, c.k, false);
    Dialogue x;
    banner_and_choice(x);
    route_to_file(x, "report.txt");
    report_header(x);
    data_input(x, "data.dat", 7, cols);
    correlation(x, a, true, "");
    component_count(x, cols, "scores.txt", static_cast<int>(c.refused.size()));
    results(x, a);
    scores(x, a, "scores.txt");
    // This empty line appears on the screen whether or not the size-free question follows it.
    x.screen.line();
    if (offered) {
      x.screen.line("DO YOU WANT TO CALCULATE THE SIZE-FREE DATA?").line();
      x.screen.line("PLEASE NOTE: THIS IS AN EXPERIMENTAL OPTION ONLY; AND").line("------ ---- ");
      x.screen.line("THIS OPTION IS NOT ADVISED IF AN EIGENVALUE");
      x.screen.line("APPROXIMATES ZERO (I.E., 1. e-8; check values above).");
      x.screen.prompt("TYPE Y OR N...");
    }

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, x.screen.str());
    EXPECT_EQ(dir_.read("report.txt"), x.report.str());
    EXPECT_EQ(dir_.read("scores.txt"), value_lines(a.scores));
    // The zeros are checked in the reference, and the line above has already matched the file with
    // it, so both together prove them for the file. For K = 2 of 4 this covers the last two
    // columns; for K = C the loop does nothing.
    for (const auto& row : a.scores) {
      for (int j = static_cast<int>(c.k); j < cols; ++j) EXPECT_EQ(row[j], 0);
    }
    // This makes sure that the two-variable data really reach the replacement of a non-positive
    // root. Otherwise the report comparison could pass without having exercised it.
    if (c.data == &two_variables) {
      EXPECT_EQ(a.eigenvalues[1], 1.0E-8f);
    }
    EXPECT_FALSE(dir_.exists("corr.txt"));
  }
}

// The report file opens with the routing's two lines of three blanks and GENCOMP's header, which
// has no source lines: the data lines follow the last line of ten blanks directly.
TEST_F(GencompRun, ReportHeader) {
  run({"C", "F", "report.txt", "data.dat", "7", "4", "N", "N", "1", "N"});
  const std::string report = dir_.read("report.txt");
  // The opening is spelled out in full, without the Dialogue helpers, so a mistake in
  // route_to_file or report_header cannot hide itself here.
  const std::string expected = testing_support::crlf_lines(
      {"   ", "   ", "          ", "          ", kTitle, kUnderline, "          ", "          ",
       "         ", "DATA WERE READ FROM FILE: data.dat AS  7  ROWS", "AND  4  COLUMNS.",
       "         "});
  // Only the opening is compared. A report shorter than the expected text gives a shorter
  // substring and so a plain mismatch, not an exception.
  EXPECT_EQ(report.substr(0, expected.size()), expected);
}

// The texts in which GENCOMP's scores and size-free stages differ from the size projection's.
TEST_F(GencompRun, TextsOfItsOwn) {
  // The size-free data are calculated but neither saved nor scaled, a path that size_free() does
  // not describe. No file name is asked for, and the last "C" answers the pause after variable 4.
  const RunResult result = run({"C", "F", "report.txt", "data.dat", "7", "4", "N", "N", "4", "Y",
                                "scores.txt", "Y", "N", "N", "C"});
  const std::string report = dir_.read("report.txt");
  const std::string confirmation = testing_support::crlf_lines(
      {"  ", "THE COMPONENT SCORES HAVE BEEN WRITTEN TO THE FILE: scores.txt",
       " AS A STRING OF NUMBERS BY ROWS (I.E., ALL SCORES FOR",
       " OBSERVATION i THEN OBSERVATION i+1 AND SO ON).",
       " ALSO NOTE: ALL COMPONENT SCORES ARE WRITTEN TO THE FILE",
       " INCLUDING ZEROES FOR OMITTED COMPONENTS.",
       " -- USE SCORECUT.EXE TO EXTRACT THE RELEVANT COMPONENTS."});
  // The leading line feed ties the match to the start of a line. Without it the first expected
  // line, two blanks, could also match the tail of a longer line. Report lines end in CR LF, the
  // screen lines checked below in LF.
  EXPECT_NE(report.find("\n" + confirmation), std::string::npos) << report;
  EXPECT_NE(result.output.find("\n OBSERVATION i THEN OBSERVATION i+1 AND SO ON).\n"
                               " ALSO NOTE: ALL COMPONENT SCORES ARE WRITTEN TO THE FILE\n"
                               " INCLUDING ZEROES FOR OMITTED COMPONENTS.\n"
                               " -- USE SCORECUT.EXE TO EXTRACT THE RELEVANT COMPONENTS.\n"
                               "\n"),
            std::string::npos);
  EXPECT_NE(result.output.find("\nDO YOU WANT THE SIZE-FREE DATA SCALED TO THE ORIGINAL MEAN\n"
                               " AND THE RESIDUAL VARIANCE?  TYPE Y OR N...? \n"),
            std::string::npos);
}

namespace help {

using testing_support::Expected;

void add(Expected& lines, std::initializer_list<std::string_view> quoted) {
  // Each string becomes one whole line, and "" becomes an empty one.
  for (std::string_view text : quoted) lines.line(text);
}

void pause(Expected& lines) {
  lines.line().prompt("TYPE C TO CONTINUE, Q TO QUIT...").line().line();
}

void page_1(Expected& lines) {
  add(lines, {""});
  for (int i = 2; i <= 6; ++i) lines.described(1);
  add(lines, {" FORCING THE FIRST COMPONENT TO EXTRACT ISOMETRIC SIZE ONLY",
              " AND THEN COMPLETING THE EIGENANALYSIS WITH THE iter ROUTINE"});
  lines.described(1);
  add(lines, {"", " THIS PROGRAM DOES A PRINCIPAL COMPONENT ANALYSIS OF THE ROWS",
              " OF A DATA MATRIX USING A CORRELATION MATRIX OF THE COLUMNS",
              " AFTER THE COLUMNS [VARIABLES] HAVE BEEN LOG-E TRANSFORMED.", "",
              " ROWS ARE OBSERVATIONS OR INDIVIDUALS, COLUMNS ARE VARIABLES.",
              " [YOU CAN USE MATENTRY.EXE TO ENTER THE DATA INTO A DISK FILE]", ""});
}

void page_2(Expected& lines) {
  add(lines, {" THE DATA ARE INPUT FROM A SPECIFIED ASCII FILE ARRANGED AS",
              " R SETS OF C NUMBERS, WHERE R IS THE NUMBER OF ROWS AND C IS",
              " THE NUMBER OF COLUMNS IN THE DATA MATRIX.  PLEASE NOTE, R",
              " SHOULD BE GREATER THAN C TO ENSURE RELIABLE RESULTS.",
              " DIMENSION STATEMENTS ARE SPECIFIED AUTOMATICALLY IN ACCORDANCE",
              " WITH THE DATA MATRIX BEING ANALYZED.  MAXIMUM DIMENSIONS WILL",
              " DEPEND ON YOUR COMPUTER SYSTEM CONFIGURATION.", "",
              " THE DATA FORMAT IS NOT SPECIFIED, BUT IS ASSUMED TO FOLLOW",
              " STANDARD MORPHOLOGICAL-TYPE DATA WITH A SERIES OF VARIABLES",
              " MEASURED ON EACH OF A NUMBER OF INDIVIDUALS.  THE DATA",
              " SHOULD BE STORED IN A DISK FILE AS A MATRIX.",
              " THE DATA ARE ASSUMED TO BE POSITIVE VALUES - NO NEGATIVES AND",
              " NO MISSING VALUES.  RESPOND TO QUESTIONS WITH CAPITAL LETTERS.", ""});
}

void page_3(Expected& lines) {
  // A blank and 59 equals signs, 60 characters in all; the same line closes the box as well as
  // opening it.
  const std::string rule = " " + std::string(59, '=');
  add(lines, {" ALSO NOTE: THE REMOVAL OF THE ISOMETRIC SIZE VECTOR",
              " FROM A POSITIVE DEFINITE MATRIX MAY SUFFICIENTLY ALTER",
              " THE ORIGINAL CORRELATION MATRIX SUCH THAT A NEGATIVE",
              " EIGENVALUE IS EXTRACTED BY THE FACTORING PROCEDURE.",
              " TO PERMIT THE COMPLETION OF THE EIGENANALYSIS THIS",
              " NEGATIVE EIGENVALUE IS SET TO ZERO BY DEFAULT.",
              " THE PRECEDING RESULTS ARE RELIABLE; HOWEVER, THE",
              " INTERPRETATION OF SUBSEQUENT VECTORS IS QUESTIONABLE",
              " AND CALCULATION OF THE SIZE-FREE DATA MAY PRODUCE",
              " INCORRECT RESULTS.  NOTE THAT THE SIZE COMPONENT WILL",
              " LIKELY BE CORRELATED WITH THE OTHER COMPONENTS UNLIKE",
              " TRADITIONAL PCA (I.E., PC1 IS FORCIBLY REMOVED",
              " AND NOT FACTORED OUT BY EIGENANALYSIS) AND ISOMETRIC",
              " SIZE WILL BE CORRELATED WITH ALLOMETRIC SIZE -- SEE"});
  lines.described(1);
  add(lines, {"", rule, " ====== BEWARE OF EIGENVALUES EQUAL TO ZERO ================",
              " ==  THE BIOLOGICAL INTERPRETATION OF ZERO EIGENVALUES    ==",
              " ==  AND ASSOCIATED EIGENVECTORS SHOULD BE QUESTIONED.    ==", rule, ""});
}

void page_4(Expected& lines) {
  // This page has no empty line at its end, unlike the three before it. What follows is the
  // routing with its own two empty lines.
  add(lines, {" THE FINAL SUBROUTINE INCLUDES THE OPTION TO CALCULATE",
              " THE SIZE-FREE EQUIVALENT OF THE ORIGINAL DATA IF ALL",
              " THE COMPONENTS ARE EXTRACTED.  THE EFFECTS OF THE FIRST",
              " SIZE COMPONENT ARE REMOVED ALGEBRAICALLY AND THE SIZE-FREE",
              " DATA ARE WRITTEN TO A SPECIFIED FILE.",
              " NOTE: THE RELIABILITY OF THIS PROCESS HAS NOT BEEN CONFIRMED",
              " AND THUS THIS PART OF THE PROGRAM IS PURELY EXPERIMENTAL.", "",
              " I RECOMMEND THAT YOU PRINT OUT THE PROGRAM SO YOU CAN",
              " FOLLOW THROUGH THE STEPS WHEN YOU RUN THE PROGRAM."});
}

// Banner and help choice, then the help as the continue answers walk it, then the routing to a
// file and the data-file prompt, at which the answers run out.
Expected transcript(bool help, const std::vector<std::string>& continue_answers) {
  Expected lines;
  add(lines, {"", "", kTitle, kUnderline, "", "", "TYPE H FOR HELP, OTHERWISE TYPE C."});
  lines.prompt("[please respond with CAPITAL letters]...");
  if (help) {
    void (*const pages[])(Expected&) = {page_1, page_2, page_3, page_4};
    for (std::size_t page = 0; page < 4; ++page) {
      pages[page](lines);
      // The last page has no pause, so a full walk takes three continue answers, not four.
      if (page == 3) break;
      pause(lines);
      // Only the exact text "Q" ends the help, so "q" and "QUIT" lead on to the next page. at()
      // throws if a walk neither quits nor supplies an answer for each of the three pauses.
      if (continue_answers.at(page) == "Q") break;
    }
  }
  add(lines, {"", "", "OUTPUT ROUTING SUBROUTINE", "", "",
              "DO YOU WANT TO ROUTE OUTPUT TO A FILE OR THE PRINTER?",
              "[NOTE A PRINTER MUST BE ATTACHED AND TURNED ON!]"});
  lines.prompt("TYPE F OR P...").line().prompt("SPECIFY THE OUTPUT FILE NAME...");
  add(lines, {"", "OUTPUT TO BE SAVED IN FILE: report.txt", "", ""});
  // The walks supply no data-file name, so input ends at this prompt and the run closes with the
  // error text, which carries the program's name.
  lines.unanswered("SPECIFY THE NAME OF THE DATA FILE...");
  return lines.fatal("Input past end of file", "GENCOMP");
}

}  // namespace help

class GencompHelp : public GencompRun {
 protected:
  // Runs with `choice` at the help choice and `continues` at the help pauses, routes to a file
  // and stops at the data-file prompt when the answers run out.
  RunResult walk(const std::string& choice, const std::vector<std::string>& continues) {
    std::vector<std::string> lines = {choice};
    // There has to be one answer for each pause the walk reaches. With too few, the "F" meant for
    // the routing would be taken as a continue answer, and every later answer would shift by one.
    lines.insert(lines.end(), continues.begin(), continues.end());
    lines.push_back("F");
    lines.push_back("report.txt");
    return run(lines);
  }
};

// The help is shown at most once: after page 4, and after "Q" at any pause, the output routing
// follows at once. Any other continue answer, "q" and an empty one included, shows the next page.
TEST_F(GencompHelp, WalkEndsInTheOutputRouting) {
  // The first three walks quit at the first, second and third pause, the fourth goes through all
  // pages, and the last one does so with answers that merely resemble "Q" or are empty.
  const std::vector<std::vector<std::string>> walks = {
      {"Q"}, {"C", "Q"}, {"C", "C", "Q"}, {"C", "C", "C"}, {"q", "", "QUIT"}};
  for (const auto& continues : walks) {
    SCOPED_TRACE("continue answers: " + ::testing::PrintToString(continues));
    const RunResult result = walk("H", continues);
    EXPECT_TRUE(testing_support::matches(result.output, help::transcript(true, continues)));
    // Running out of input ends the program with status 255, in contrast to the 0 expected of the
    // complete runs.
    EXPECT_EQ(result.status, 255);
    // Nothing of the help reaches the report: the routing's lines and the header only.
    EXPECT_EQ(dir_.read("report.txt"),
              testing_support::crlf_lines({"   ", "   ", "          ", "          ", kTitle,
                                           kUnderline, "          ", "          "}));
  }
}

// Only "H" shows the help; every other answer goes straight to the routing, which begins with
// its own two empty lines and no other.
TEST_F(GencompHelp, AnyOtherAnswerGoesStraightToTheRouting) {
  // "h" and "HELP" show that neither a small letter nor a word beginning with H is enough. "Q" has
  // no special meaning at this question.
  for (const std::string choice : {"C", "h", "", "HELP", "Q"}) {
    SCOPED_TRACE("help choice \"" + choice + "\"");
    const RunResult result = walk(choice, {});
    EXPECT_TRUE(testing_support::matches(result.output, help::transcript(false, {})));
    EXPECT_EQ(result.status, 255);
  }
}

}  // namespace
