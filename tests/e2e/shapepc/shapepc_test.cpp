// SHAPEPC run as a user runs it: answers on standard input in a directory of its own. The
// console transcript, the report and the three output files are compared line by line with text
// built from the dialogue's rules and from an independent analysis of the same data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/e2e/shapepc/reference.hpp"
#include "tests/support/expected_text.hpp"
#include "tests/support/run_program.hpp"
#include "textio/number_format.hpp"

namespace shapepc_test {
namespace {

using testing_support::Dialogue;
using testing_support::Expected;
using testing_support::matches;
using testing_support::Medium;
using testing_support::RunResult;
using testing_support::TempDir;

constexpr std::string_view kTitle = "PRINCIPAL COMPONENT ANALYSIS: SIZE-CONSTRAINED METHOD";
constexpr std::string_view kTitleRule = "========= ========= ========";

// The data-matrix file: one observation a line, CR LF line ends.
std::string data_file(const Table& data) {
  std::string text;
  for (const auto& row : data) {
    for (double value : row) {
      char field[32];
      std::snprintf(field, sizeof field, " %.9g", value);
      text += field;
    }
    text += "\r\n";
  }
  return text;
}

void banner(Dialogue& d) {
  d.screen.line().line(kTitle).line(kTitleRule).line().line();
  d.screen.described(1).described(3).described(3).line();
}

void help_choice(Dialogue& d, std::string_view answer) {
  d.screen.line().line("TYPE H FOR HELP, OTHERWISE TYPE C.");
  d.ask("[please use CAPITAL letters throughout the program]...", answer);
}

void pause(Dialogue& d, std::string_view answer) {
  d.screen.line();
  d.ask("TYPE C TO CONTINUE, Q TO QUIT...", answer);
  d.screen.line().line();
}

// Pages 1 to 4 of the help, with the answers at their pauses; a "Q" leaves the help.
void help_pages(Dialogue& d, const std::vector<std::string>& pauses) {
  Expected& s = d.screen;
  s.line();
  for (int n = 0; n < 5; ++n) s.described(1);
  s.line(" FORCING THE FIRST COMPONENT TO EXTRACT ISOMETRIC SIZE ONLY")
      .line(" AND THEN COMPLETING THE EIGENANALYSIS WITH THE iter ROUTINE")
      .described(1)
      .line()
      .line(" THIS PROGRAM DOES A PRINCIPAL COMPONENT ANALYSIS OF THE ROWS")
      .line(" OF A DATA MATRIX USING A CORRELATION MATRIX OF THE COLUMNS")
      .line(" AFTER THE COLUMNS [VARIABLES] HAVE BEEN LOG-E TRANSFORMED.")
      .line()
      .line(" ROWS ARE OBSERVATIONS OR INDIVIDUALS, COLUMNS ARE VARIABLES.")
      .line(" [YOU CAN USE MATENTRY.EXE TO ENTER THE DATA INTO AN ASCII FILE]")
      .line();
  pause(d, pauses.at(0));
  if (pauses[0] == "Q") return;
  s.line(" THE DATA ARE INPUT FROM A SPECIFIED DISK FILE ARRANGED AS")
      .line(" R SETS OF C NUMBERS, WHERE R IS THE NUMBER OF ROWS AND C IS THE")
      .line(" NUMBER OF COLUMNS IN THE DATA MATRIX.  PLEASE NOTE, R SHOULD BE")
      .line(" GREATER THAN C TO ENSURE RELIABLE RESULTS.  THE DIMENSION")
      .line(" STATEMENTS ARE SPECIFIED AUTOMATICALLY IN ACCORDANCE WITH")
      .line(" THE DATA MATRIX BEING ANALYZED.  MAXIMUM DIMENSIONS WILL DEPEND")
      .line(" ON THE CONFIGURATION OF YOUR COMPUTER SYSTEM.")
      .line()
      .line(" THE DATA FORMAT IS NOT SPECIFIED, BUT IS ASSUMED TO FOLLOW")
      .line(" STANDARD MORPHOLOGICAL-TYPE DATA WITH A SERIES OF VARIABLES")
      .line(" MEASURED ON EACH OF A NUMBER OF INDIVIDUALS.  THE DATA SHOULD")
      .line(" BE STORED IN AN ASCII FILE AS A MATRIX.  THE DATA ARE ASSUMED")
      .line(" TO BE POSITIVE NON-ZERO VALUES [I.E., NO NEGATIVES AND NO")
      .line(" MISSING VALUES].  NOTE: RESPOND TO QUESTIONS WITH CAPITALS.")
      .line()
      .line();
  pause(d, pauses.at(1));
  if (pauses[1] == "Q") return;
  s.line(" ALSO NOTE: THE REMOVAL OF THE ISOMETRIC SIZE VECTOR")
      .line(" FROM A POSITIVE DEFINITE MATRIX MAY SUFFICIENTLY ALTER")
      .line(" THE ORIGINAL CORRELATION MATRIX SUCH THAT A NEGATIVE")
      .line(" EIGENVALUE IS EXTRACTED BY THE FACTORING PROCEDURE.")
      .line(" TO PERMIT THE COMPLETION OF THE EIGENANALYSIS THIS")
      .line(" NEGATIVE EIGENVALUE IS SET TO ZERO BY DEFAULT.")
      .line(" THE PRECEDING RESULTS ARE RELIABLE; HOWEVER, THE")
      .line(" INTERPRETATION OF SUBSEQUENT VECTORS IS QUESTIONABLE")
      .line(" AND CALCULATION OF THE SIZE-FREE DATA MAY PRODUCE")
      .line(" INCORRECT RESULTS.  NOTE THAT THE SIZE COMPONENT WILL")
      .line(" LIKELY BE CORRELATED WITH THE OTHER COMPONENTS UNLIKE")
      .line(" TRADITIONAL PCA (I.E., PC1 IS FORCIBLY REMOVED")
      .described(1)
      .line(" APPROACH, THIS VERSION SHOULD CORRECT SOME PROBLEMS.")
      .described(1)
      .described(1)
      .line()
      .line(" ============================================================")
      .line(" ==          BEWARE OF EIGENVALUES EQUAL TO ZERO           ==")
      .line(" ==   THE BIOLOGICAL INTERPRETATION OF ZERO EIGENVALUES    ==")
      .line(" ==   AND ASSOCIATED EIGENVECTORS SHOULD BE QUESTIONED.    ==")
      .line(" ============================================================")
      .line();
  pause(d, pauses.at(2));
  if (pauses[2] == "Q") return;
  s.line(" THE FINAL SUBROUTINE INCLUDES THE OPTION TO CALCULATE")
      .line(" THE SIZE-FREE EQUIVALENT OF THE ORIGINAL DATA IF ALL")
      .line(" THE COMPONENTS ARE EXTRACTED.  THE EFFECTS OF THE FIRST")
      .line(" SIZE COMPONENT ARE REMOVED ALGEBRAICALLY AND THE SIZE-FREE")
      .line(" DATA ARE WRITTEN TO A SPECIFIED FILE.")
      .line(" NOTE: THE RELIABILITY OF THIS PROCESS HAS NOT BEEN CONFIRMED")
      .line(" [i.e., this is experimental -- use these results cautiously].")
      .line()
      .line(" I RECOMMEND THAT YOU PRINT THE PROGRAM SO YOU CAN FOLLOW")
      .line(" THROUGH THE STEPS WHEN YOU RUN THE PROGRAM.")
      .line()
      .line()
      .line();
}

// Output routing to a report file, then the report header. The source lines of the header are
// our own wording: the report repeats the banner's, the first with one blank more; they are
// checked against the console after the run.
void route_to_file(Dialogue& d, std::string_view name) {
  d.screen.line().line().line("OUTPUT ROUTING SUBROUTINE").line().line();
  d.screen.line("DO YOU WANT TO ROUTE OUTPUT TO A FILE OR THE PRINTER?")
      .line("[NOTE A PRINTER MUST BE ATTACHED AND TURNED ON!]");
  d.ask("TYPE F OR P...", "F");
  d.screen.line();
  d.ask("SPECIFY THE OUTPUT FILE NAME...", name);
  d.screen.line().text("OUTPUT TO BE SAVED IN FILE: ").text(name).end();
  d.report.spacer(3).spacer(3);
  d.screen.line().line();
  d.report.spacer(10).spacer(10).line(kTitle).line(kTitleRule).spacer(10).spacer(10);
  d.report.described(2).described(3).described(3).spacer(8);
  d.screen.line();
}

// The start of every run: banner, help choice "C", output to "report.txt".
void start(Dialogue& d) {
  banner(d);
  help_choice(d, "C");
  d.screen.line();
  route_to_file(d, "report.txt");
}

// The data file's name and dimensions, and the report lines that record them.
void name_data(Dialogue& d, std::string_view name, float rows, float cols) {
  d.ask("SPECIFY THE NAME OF THE DATA FILE...", name);
  d.screen.line("WHAT ARE THE R BY C DIMENSIONS OF THE DATA FILE?");
  d.ask("THE NUMBER OF ROWS IS...", textio::free_format(rows));
  d.ask("THE NUMBER OF COLUMNS IS...", textio::free_format(cols));
  d.screen.line();
  d.report.spacer(9)
      .text("DATA WERE READ FROM FILE: ")
      .text(name)
      .text(" AS ")
      .exact(rows)
      .text(" ROWS")
      .end();
  d.report.text("AND ").exact(cols).text(" COLUMNS.").end().spacer(9);
}

// The answers of a whole run that reaches the results.
struct Answers {
  std::string print = "Y";
  std::string save = "Y";
  std::vector<std::string> counts;  // typed at the component-count prompt; the last is taken
  std::string scores = "Y";
  std::vector<std::string> report_pauses;
  std::vector<std::string> score_pauses;
  std::string size_free = "Y";
  std::string size_free_save = "Y";
  std::string scaling = "Y";
  std::vector<std::string> size_free_pauses;
};

struct Files {
  Expected correlations{Medium::file};
  Expected scores{Medium::file};
  Expected size_free{Medium::file};
};

// Everything after the data have been named, from the rules and the independent analysis.
void analysis_dialogue(Dialogue& d, Files& f, const Analysis& a, const Answers& ans) {
  Expected& s = d.screen;
  Expected& rep = d.report;
  const int C = a.C, R = a.R, K = a.K;
  const float c = static_cast<float>(C);

  // Correlation matrix.
  s.line("DO YOU WANT TO PRINT THE CORRELATION MATRIX?");
  d.ask("TYPE Y OR N...", ans.print);
  s.line("DO YOU WANT TO SAVE THIS MATRIX?");
  d.ask("TYPE Y OR N...", ans.save);
  if (ans.save != "N") d.ask("SPECIFY THE FILE WHERE YOU WANT THE MATRIX SAVED...", "corr.txt");
  if (ans.print != "N") {
    s.line();
    rep.spacer(7);
    d.both("THE FOLLOWING MATRIX HAS BEEN USED IN THE ANALYSIS:");
    s.line();
    rep.spacer(8);
    for (int j = 0; j < C; ++j) {
      for (int k = 0; k < C; ++k) {
        for (Expected* e : {&s, &rep}) {
          e->text("  ");
          if (j == k)
            e->text(" 1.0000");
          else
            e->pattern(a.correlation[j][k], 2, 4, 1e-5);
        }
      }
      s.end();
      rep.text("         ").end();
    }
    s.line();
    rep.spacer(9);
  }
  if (ans.save != "N") {
    s.line();
    rep.spacer(9);
    d.both("THE MATRIX HAS BEEN WRITTEN TO THE FILE: corr.txt");
    s.line();
    rep.spacer(9);
    for (int j = 0; j < C; ++j) {
      for (int k = 0; k < C; ++k) {
        if (j == k)
          f.correlations.line(" 1 ");  // the diagonal is exactly 1
        else
          f.correlations.number(a.correlation[j][k], 1e-5).end();
      }
    }
  }

  // Component count, refused while above C, and the scores file.
  s.line().line("HOW MANY COMPONENTS DO YOU WANT TO EXTRACT?");
  for (std::size_t n = 0; n < ans.counts.size(); ++n) {
    s.text("THE USUAL NUMBER (AND THE MAXIMUM) IS ").exact(c);
    d.ask(" ...", ans.counts[n]);
    if (n + 1 < ans.counts.size()) {
      s.text("THE MAXIMUM IS ").exact(c).end();
      s.line("HOW MANY COMPONENTS DO YOU WANT TO EXTRACT?");
    }
  }
  s.line("DO YOU WANT TO SAVE THE COMPONENT SCORES IN A FILE?");
  d.ask("TYPE Y OR N...", ans.scores);
  if (ans.scores != "N") d.ask("SPECIFY THE FILE WHERE YOU WANT THE SCORES SAVED...", "scores.txt");

  // Results.
  s.line().line().line("PRINCIPAL COMPONENT ANALYSIS RESULTS:");
  s.line("========= ========= ======== =======").line().line();
  s.line("NOTE: THE FIRST COMPONENT IS THE ISOMETRIC SIZE COMPONENT").line("----").line();
  rep.spacer(9).spacer(9).line("PRINCIPAL COMPONENT ANALYSIS RESULTS:");
  rep.line("========= ========= ======== =======").spacer(9).spacer(9);
  rep.line("NOTE: THE FIRST COMPONENT IS THE ISOMETRIC SIZE COMPONENT").line("----").spacer(9);
  if (K != C) {
    rep.line("ALSO NOTE: ");
    rep.text("  THAT ONLY ").exact(static_cast<float>(K));
    rep.text(" DIMENSIONS/COMPONENTS WERE SELECTED.").end().spacer(10);
  }
  std::size_t next_pause = 0;
  bool quit = false;
  for (int j = 1; j <= C; ++j) {
    const auto col = static_cast<std::size_t>(j - 1);
    const double e = a.E[col];
    for (Expected* x : {&s, &rep}) {
      x->text("EIGENVALUE ").exact(static_cast<float>(j)).text(" = ");
      if (e == 1e-8)
        x->exact(1e-8f);
      else
        x->number(e);
      x->text(" OR ").number(a.P[col], 2e-4 * std::fmax(1, a.P[col]) + 1e-9).text("  %").end();
    }
    d.both("----------");
    for (Expected* x : {&s, &rep}) x->text("CUMULATIVE % = ").number(a.CP[col]).end();
    s.line();
    rep.spacer(9);
    if (quit) continue;
    for (Expected* x : {&s, &rep}) {
      x->text("EIGENVECTOR ").exact(static_cast<float>(j));
      x->text("   COMPONENT   ").text("  % OF TOTAL").end();
    }
    s.line(std::string(15, ' ') + "    LOADINGS    " + "   VARIANCE ");
    rep.line(std::string(14, ' ') + "    LOADINGS    " + "   VARIANCE ");
    d.both("-----------       ---------     ------------");
    for (int i = 0; i < C; ++i) {
      const double v = a.V[i][col];
      for (Expected* x : {&s, &rep}) {
        x->text("  ").pattern(v, 2, 6).text("       ").pattern(a.L[i][col], 2, 6);
        x->text("      ").pattern(v * v * a.P[col], 2, 6, 2e-4 * std::fmax(1, a.P[col])).end();
      }
    }
    s.line().line();
    rep.spacer(9).spacer(9);
    if (j == K) break;
    if (j >= 4) {
      const std::string answer = ans.report_pauses.at(next_pause++);
      pause(d, answer);
      s.line();
      quit = answer == "Q";
    }
  }

  // Scores.
  s.line("COMPONENT SCORES:").line("--------- ------").line();
  rep.line("COMPONENT SCORES:").line("--------- ------").spacer(9);
  next_pause = 0;
  for (int j = 1; j <= C; ++j) {
    const auto col = static_cast<std::size_t>(j - 1);
    s.line().text("COMPONENT").exact(static_cast<float>(j)).end().line("---------").line();
    rep.spacer(7).text("COMPONENT ").exact(static_cast<float>(j)).end().line("--------- ");
    rep.spacer(10);
    for (int i = 0; i < R; ++i) {
      for (Expected* x : {&s, &rep}) x->text("  ").pattern(a.S[i][col], 4, 6);
    }
    s.end().line();
    rep.text("  ").end().spacer(2);
    if (j == K) break;
    if (j >= 4) {
      const std::string answer = ans.score_pauses.at(next_pause++);
      pause(d, answer);
      if (answer == "Q") break;
    }
  }
  if (ans.scores != "N") {
    s.line().line("THE COMPONENT SCORES HAVE BEEN WRITTEN TO THE FILE:scores.txt");
    rep.spacer(3).line("THE COMPONENT SCORES HAVE BEEN WRITTEN TO THE FILE: scores.txt");
    d.both(" AS A STRING OF NUMBERS BY ROWS (I.E., ALL SCORES FOR");
    d.both(" OBSERVATION i THEN OBSERVATION i+1 AND SO ON).");
    d.both(" ALSO NOTE: FOR SIMPLICITY ALL COMPONENT SCORES ARE WRITTEN");
    d.both(" TO THE FILE, INCLUDING ZEROES FOR OMITTED COMPONENTS;");
    d.both(" -USE SCORECUT.EXE TO EXTRACT THE RELEVANT COMPONENTS.");
    for (int i = 0; i < R; ++i) {
      for (int j = 0; j < C; ++j) {
        if (j >= std::max(K, 1))
          f.scores.line(" 0 ");  // components not extracted score exactly zero
        else
          f.scores.number(a.S[i][j]).end();
      }
    }
  }

  // Size-free data.
  s.line();
  if (K < C) return;
  s.line("DO YOU WANT TO CALCULATE THE SIZE-FREE DATA?").line();
  s.line("PLEASE NOTE: THIS IS AN EXPERIMENTAL OPTION ONLY; AND").line("------ ---- ");
  s.line("THIS OPTION IS NOT ADVISED IF AN EIGENVALUE");
  s.line("APPROXIMATES ZERO (I.E., 1. e-8; check values above).");
  d.ask("TYPE Y OR N...", ans.size_free);
  if (ans.size_free == "N") return;
  s.line("DO YOU WANT TO SAVE THE SIZE-FREE RAW DATA?");
  d.ask("TYPE Y OR N...", ans.size_free_save);
  s.line("DO YOU WANT THE SIZE-FREE DATA SCALED TO THE ORIGINAL MEAN");
  d.ask(" AND THE RESIDUAL VARIANCE?   TYPE Y OR N...", ans.scaling);
  const bool saving = ans.size_free_save != "N";
  if (saving) d.ask("SPECIFY THE FILE WHERE YOU WANT THE SIZE-FREE DATA SAVED...", "free.txt");
  // Only "Y" scales; every other answer is taken as "N", for the values and the texts alike.
  const bool scaled = ans.scaling == "Y";
  const Table& y = scaled ? a.scaled : a.unscaled;
  s.line();
  rep.spacer(5).spacer(5);
  s.line();
  if (scaled) {
    d.both("THE SCALED SIZE-FREE DATA ARE: ").both("--- ------ ---- ---- ---- --- ");
    s.line();
    rep.spacer(4);
  } else {
    d.both("THE SIZE-FREE DATA ARE: ").both("--- ---- ---- ---- --- ");
    s.line();
    rep.spacer(5);
  }
  s.line();
  rep.spacer(5);
  next_pause = 0;
  for (int j = 1; j <= C; ++j) {
    const auto col = static_cast<std::size_t>(j - 1);
    for (Expected* x : {&s, &rep}) x->text("VARIABLE: ").exact(static_cast<float>(j)).end();
    d.both("-------- ");
    s.line();
    rep.spacer(5);
    for (int i = 0; i < R; ++i) {
      for (Expected* x : {&s, &rep}) x->text("  ").number(y[i][col]);
    }
    s.end().line();
    rep.text("    ").end().spacer(4);
    if (j >= 4) {
      const std::string answer = ans.size_free_pauses.at(next_pause++);
      pause(d, answer);
      if (answer == "Q") break;
    }
  }
  if (!saving) return;
  for (int i = 0; i < R; ++i) {
    for (int j = 0; j < C; ++j) f.size_free.number(y[i][j]).end();
  }
  s.line();
  rep.spacer(6);
  s.line("THE SIZE-FREE DATA HAVE BEEN WRITTEN TO THE FILE:free.txt");
  rep.line("THE SIZE-FREE DATA HAVE BEEN WRITTEN TO THE FILE: free.txt");
  if (scaled) d.both(" WITH THE ORIGINAL MEAN AND RESIDUAL VARIANCE (SIZE REMOVED).");
}

// Lines of the transcript or of a file, split at `end`.
std::vector<std::string> split(const std::string& text, std::string_view end) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t stop; (stop = text.find(end, at)) != std::string::npos; at = stop + end.size())
    lines.push_back(text.substr(at, stop - at));
  return lines;
}

// The report header repeats the banner's three source lines, the first with one blank more.
void expect_same_source_lines(const std::string& console, const std::string& report) {
  const auto screen_lines = split(console, "\n");
  const auto report_lines = split(report, "\r\n");
  ASSERT_GE(screen_lines.size(), 8u);
  ASSERT_GE(report_lines.size(), 11u);
  EXPECT_EQ(report_lines[8], " " + screen_lines[5]);
  EXPECT_EQ(report_lines[9], screen_lines[6]);
  EXPECT_EQ(report_lines[10], screen_lines[7]);
}

// One whole run from the start through the end of the analysis.
struct Case {
  const char* name;
  Table data;
  int K;
  Answers answers;
  std::vector<std::pair<int, int>> notes = {};  // the values clamped to 0.000001, in order
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

void run_case(const Case& c, const Analysis& a) {
  TempDir dir;
  dir.write("data.dat", data_file(c.data));
  Dialogue d;
  Files f;
  start(d);
  name_data(d, "data.dat", static_cast<float>(a.R), static_cast<float>(a.C));
  for (auto [i, j] : c.notes) {
    d.screen.text("NOTE: DATA VALUE FOR ROW ").exact(static_cast<float>(i));
    d.screen.text(" COLUMN ").exact(static_cast<float>(j)).text(" IS < 0.000001").end();
    d.screen.line("      VALUE SET TO 0.000001 BY DEFAULT!");
  }
  analysis_dialogue(d, f, a, c.answers);

  const RunResult result =
      testing_support::run_program("shapepc", testing_support::answers_text(d.answers), dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(matches(result.output, d.screen)) << "console";
  EXPECT_TRUE(matches(dir.read("report.txt"), d.report)) << "report";
  expect_same_source_lines(result.output, dir.read("report.txt"));
  EXPECT_EQ(dir.exists("corr.txt"), c.answers.save != "N");
  if (c.answers.save != "N") {
    EXPECT_TRUE(matches(dir.read("corr.txt"), f.correlations)) << "corr";
  }
  EXPECT_EQ(dir.exists("scores.txt"), c.answers.scores != "N");
  if (c.answers.scores != "N") {
    EXPECT_TRUE(matches(dir.read("scores.txt"), f.scores)) << "scores";
  }
  const bool size_free_file =
      c.K >= a.C && c.answers.size_free != "N" && c.answers.size_free_save != "N";
  EXPECT_EQ(dir.exists("free.txt"), size_free_file);
  if (size_free_file) {
    EXPECT_TRUE(matches(dir.read("free.txt"), f.size_free)) << "size-free";
  }
}

// Six specimens, three measurements with well-separated shape components.
const Table kThree = {{10.2, 5.1, 3.3}, {12.5, 5.9, 4.8}, {9.1, 4.2, 3.9},
                      {14.3, 7.5, 4.1}, {11.0, 4.9, 5.2}, {13.2, 6.8, 3.6}};

// Six specimens, five measurements: enough components for the pauses.
const Table kFive = {{10.2, 5.1, 3.3, 7.7, 2.1}, {12.5, 5.9, 4.8, 8.1, 2.9},
                     {9.1, 4.2, 3.9, 6.0, 2.2},  {14.3, 7.5, 4.1, 9.8, 3.5},
                     {11.0, 4.9, 5.2, 7.2, 2.0}, {13.2, 6.8, 3.6, 9.9, 3.1}};

std::vector<std::string> count(int k) {
  return {std::to_string(k)};
}

class WholeRun : public ::testing::TestWithParam<Case> {};

TEST_P(WholeRun, ConsoleReportAndFilesFollowTheRules) {
  const Case& c = GetParam();
  run_case(c, analyse(c.data, c.K));
}

Answers with(std::vector<std::string> counts, std::string scaling = "Y",
             std::string size_free_save = "Y") {
  Answers a;
  a.counts = std::move(counts);
  a.scaling = std::move(scaling);
  a.size_free_save = std::move(size_free_save);
  return a;
}

Answers five(std::string report_pause, std::string score_pause,
             std::vector<std::string> size_free_pauses) {
  Answers a;
  a.counts = count(5);
  a.report_pauses = {std::move(report_pause)};
  a.score_pauses = {std::move(score_pause)};
  a.size_free_pauses = std::move(size_free_pauses);
  return a;
}

Answers declining(std::string print, std::string save, std::string scores, std::string first) {
  Answers a;
  a.counts = count(3);
  a.print = std::move(print);
  a.save = std::move(save);
  a.scores = std::move(scores);
  a.size_free = std::move(first);
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Shapepc, WholeRun,
    ::testing::Values(
        Case{"AllComponentsScaled", kThree, 3, with(count(3), "Y")},
        Case{"AllComponentsUnscaled", kThree, 3, with(count(3), "N")},
        Case{"AllComponentsUnscaledNotSaved", kThree, 3, with(count(3), "N", "N")},
        // Neither "Y" nor "N": unscaled values, and the unscaled heading and closing lines.
        Case{"ScalingAnswerLowerCase", kThree, 3, with(count(3), "y")},
        Case{"ScalingAnswerEmpty", kThree, 3, with(count(3), "")},
        Case{"FewerComponents", kThree, 2, with(count(2))},
        Case{"SizeComponentOnly", kThree, 1, with(count(1))},
        // No component number equals 0: every component is listed with its table.
        Case{"ZeroComponents", kThree, 0, with(count(0))},
        // More than C is refused, as often as it is typed.
        Case{"CountAboveMaximumAskedAgain", kThree, 3, with({"4", "7", "3"})},
        // "N" only declines; "n" and "NO" print and save.
        Case{"NothingPrintedOrSaved", kThree, 3, declining("N", "N", "N", "N")},
        Case{"LowerCaseAnswersAccept", kThree, 3, declining("n", "NO", "n", "n")},
        Case{"NoPauseQuit", kFive, 5, five("C", "C", {"C", "C"})},
        Case{"QuitAtReportPause", kFive, 5, five("Q", "C", {"C", "C"})},
        Case{"QuitAtScoresPause", kFive, 5, five("C", "Q", {"C", "C"})},
        Case{"QuitAtSizeFreePause", kFive, 5, five("C", "C", {"Q"})},
        Case{"LowerCaseQContinues", kFive, 5, five("q", "q", {"q", "q"})},
        Case{"FourComponentsOfFive", kFive, 4, with(count(4))}),
    [](const auto& test) { return std::string(test.param.name); });

// Values at or below 0.000001 (equal, below, zero, negative) get the two-line note and become
// 0.000001: both columns' logs then take the same two values, so they correlate exactly.
TEST(Shapepc, SmallValuesAreClampedWithNotes) {
  const Table data = {{0.000001, 1e-7}, {1, 2}, {-5, 0}, {1, 2}};
  Case c{"clamped", data, 1, with(count(1))};
  c.notes = {{1, 1}, {1, 2}, {3, 1}, {3, 2}};
  Analysis a = analyse(data, 1);
  EXPECT_NEAR(a.correlation[0][1], 1.0, 1e-12);
  run_case(c, a);
}

// Columns that are exact multiples in logs (x2 = 3 x1^2) correlate 1; a column symmetric in
// them correlates 0. Only the size component is asked for, so nothing iterates on the singular
// matrix.
TEST(Shapepc, CorrelationsKnownByHand) {
  const Table data = {{0.25, 0.1875, 4}, {0.5, 0.75, 0.5}, {1, 3, 0.25}, {2, 12, 0.5}, {4, 48, 4}};
  Analysis a = analyse(data, 1);
  const Table by_hand = {{1, 1, 0}, {1, 1, 0}, {0, 0, 1}};
  for (std::size_t j = 0; j < 3; ++j) {
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(a.correlation[j][k], by_hand[j][k], 1e-12);
  }
  a.correlation = by_hand;
  EXPECT_NEAR(a.E[0], 5.0 / 3, 1e-12);  // the sum of R over C
  run_case({"by_hand", data, 1, with(count(1))}, a);
}

// Two variables with z-scores (1, 0, -1) and (1, -1, 0): r = 1/2. Size has eigenvalue 1 + r,
// the second component is (1, -1)/sqrt 2 with eigenvalue 1 - r, and everything after follows in
// closed form. The first specimen's z-scores are equal, so its size-free values are 0 unscaled
// and the raw means scaled.
Analysis two_variables() {
  Analysis a;
  a.R = 3;
  a.C = 2;
  a.K = 2;
  const double h = 1 / std::sqrt(2.0), r = 0.5;
  a.z = {{1, 1}, {0, -1}, {-1, 0}};
  a.correlation = {{1, r}, {r, 1}};
  a.raw_mean = {7.0 / 6, 7.0 / 6};
  a.raw_sd = {std::sqrt(7.0 / 12), std::sqrt(7.0 / 12)};
  a.V = {{h, h}, {h, -h}};
  a.E = {1 + r, 1 - r};
  a.P = {75, 25};
  a.CP = {75, 100};
  a.L = {{h * std::sqrt(1.5), h * std::sqrt(0.5)}, {h * std::sqrt(1.5), -h * std::sqrt(0.5)}};
  a.S = table(3, 2);
  a.unscaled = table(3, 2);
  a.scaled = table(3, 2);
  for (std::size_t i = 0; i < 3; ++i) {
    const double z1 = a.z[i][0], z2 = a.z[i][1];
    a.S[i] = {(z1 + z2) * h, (z1 - z2) * h};
    const double y[2] = {(z1 - z2) / 2, -(z1 - z2) / 2};
    for (std::size_t j = 0; j < 2; ++j) {
      a.unscaled[i][j] = std::exp(y[j]) - 1;
      a.scaled[i][j] = a.unscaled[i][j] * a.raw_sd[j] + a.raw_mean[j];
    }
  }
  return a;
}

const Table kTwo = {{2, 2}, {1, 0.5}, {0.5, 1}};

class TwoVariables : public ::testing::TestWithParam<Case> {};

TEST_P(TwoVariables, SecondComponentIsTheDifference) {
  run_case(GetParam(), two_variables());
}

INSTANTIATE_TEST_SUITE_P(
    Shapepc, TwoVariables,
    ::testing::Values(Case{"Scaled", kTwo, 2, with(count(2), "Y")},
                      Case{"Unscaled", kTwo, 2, with(count(2), "N")},
                      Case{"ScalingAnswerOther", kTwo, 2, with(count(2), "YES")},
                      Case{"CountRefusedTwice", kTwo, 2, with({"5", "3", "2"})}),
    [](const auto& test) { return std::string(test.param.name); });

// The help: its pages in order, each pause's "Q" back to the help choice, and only an answer
// other than "H" there going on to the output routing. The run then stops at the data-file
// prompt when the answers run out.
struct HelpCase {
  const char* name;
  std::vector<std::vector<std::string>> visits;  // the pause answers of each visit
  std::string leave;                             // the answer that goes on
};

class Help : public ::testing::TestWithParam<HelpCase> {};

TEST_P(Help, PagesAndChoice) {
  const HelpCase& c = GetParam();
  TempDir dir;
  Dialogue d;
  banner(d);
  for (const auto& pauses : c.visits) {
    help_choice(d, "H");
    help_pages(d, pauses);
  }
  help_choice(d, c.leave);
  d.screen.line();
  route_to_file(d, "report.txt");
  d.screen.unanswered("SPECIFY THE NAME OF THE DATA FILE...")
      .fatal("Input past end of file", "SHAPEPC");

  const RunResult result =
      testing_support::run_program("shapepc", testing_support::answers_text(d.answers), dir.path());
  EXPECT_EQ(result.status, 255);
  EXPECT_TRUE(matches(result.output, d.screen));
  EXPECT_TRUE(matches(dir.read("report.txt"), d.report));
  expect_same_source_lines(result.output, dir.read("report.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Shapepc, Help,
    ::testing::Values(HelpCase{"NoHelp", {}, "C"}, HelpCase{"LowerCaseH", {}, "h"},
                      HelpCase{"EmptyAnswer", {}, ""},
                      HelpCase{"AllPagesTwice", {{"C", "C", "C"}, {"", "q", "X"}}, "C"},
                      HelpCase{"QuitAtEachPause", {{"Q"}, {"C", "Q"}, {"C", "C", "Q"}}, "C"}),
    [](const auto& test) { return std::string(test.param.name); });

// "P" routes the report to the printer, here the file named by SIZEPCA_PRINTER.
TEST(Shapepc, ReportToPrinter) {
  TempDir dir;
  Dialogue d;
  banner(d);
  help_choice(d, "C");
  d.screen.line().line().line().line("OUTPUT ROUTING SUBROUTINE").line().line();
  d.screen.line("DO YOU WANT TO ROUTE OUTPUT TO A FILE OR THE PRINTER?")
      .line("[NOTE A PRINTER MUST BE ATTACHED AND TURNED ON!]");
  d.ask("TYPE F OR P...", "P");
  d.screen.line().line().line("OUTPUT ROUTED TO THE LINE PRINTER.").line().line().line();
  d.report.spacer(3).spacer(3);
  d.report.spacer(10).spacer(10).line(kTitle).line(kTitleRule).spacer(10).spacer(10);
  d.report.described(2).described(3).described(3).spacer(8);
  d.ask("SPECIFY THE NAME OF THE DATA FILE...", "none.dat");
  d.screen.fatal("File not found", "SHAPEPC");

  const RunResult result =
      testing_support::run_program("shapepc", testing_support::answers_text(d.answers), dir.path(),
                                   {{"SIZEPCA_PRINTER", (dir / "printer.out").string()}});
  EXPECT_EQ(result.status, 255);
  EXPECT_TRUE(matches(result.output, d.screen));
  EXPECT_TRUE(matches(dir.read("printer.out"), d.report));
  EXPECT_FALSE(dir.exists("lpt1.prn"));
}

// Failures: the fatal-error report after the step that fails, exit status 255, and the report
// holding what was written before.
struct FailureCase {
  const char* name;
  const char* data;  // the data file's content; nullptr for none
  float rows, cols;
  std::string message;
  bool reads_values;  // the data file opens and the dimensions are asked
  bool asks_correlation;
};

class Failure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failure, FatalReport) {
  const FailureCase& c = GetParam();
  TempDir dir;
  if (c.data != nullptr) dir.write("data.dat", c.data);
  Dialogue d;
  start(d);
  if (!c.reads_values) {
    d.ask("SPECIFY THE NAME OF THE DATA FILE...", "data.dat");
  } else {
    name_data(d, "data.dat", c.rows, c.cols);
  }
  if (c.asks_correlation && c.rows <= c.cols) {  // the note on fewer specimens than variables
    for (Expected* e : {&d.screen, &d.report}) {
      e->text("NOTE: WITH ").exact(c.rows).text(" SPECIMENS THE MATRIX HAS AT MOST ");
      e->exact(c.rows - 1).text(" NON-ZERO ROOTS").end();
    }
  }
  if (c.asks_correlation) {
    d.screen.line("DO YOU WANT TO PRINT THE CORRELATION MATRIX?");
    d.ask("TYPE Y OR N...", "N");
    d.screen.line("DO YOU WANT TO SAVE THIS MATRIX?");
    d.ask("TYPE Y OR N...", "N");
  }
  d.screen.fatal(c.message, "SHAPEPC");

  const RunResult result =
      testing_support::run_program("shapepc", testing_support::answers_text(d.answers), dir.path());
  EXPECT_EQ(result.status, 255);
  EXPECT_TRUE(matches(result.output, d.screen));
  EXPECT_TRUE(matches(dir.read("report.txt"), d.report));
}

INSTANTIATE_TEST_SUITE_P(
    Shapepc, Failure,
    ::testing::Values(FailureCase{"MissingDataFile", nullptr, 0, 0, "File not found", false, false},
                      FailureCase{"ShortDataFile", "1 2\r\n3 4\r\n5\r\n", 3, 2,
                                  "Input past end of file", true, false},
                      // Logs of 0 less their mean of 0 over a deviation of 0.
                      FailureCase{"ConstantColumn", "2 1\r\n3 1\r\n5 1\r\n", 3, 2, "Overflow", true,
                                  true},
                      // The working matrix has R rows and cannot hold a correlation of row 3.
                      FailureCase{"MoreColumnsThanRows", "1 2 3\r\n2 5 4\r\n", 2, 3,
                                  "Subscript out of range", true, true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace shapepc_test
