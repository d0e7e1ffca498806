// The reader of SHAPEPC's and GENCOMP's reports, on real runs (report file and printer file) and
// on texts that are not such reports.
#include "sizepca/table/report/report.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "sizepca/table/files/error.hpp"
#include "tests/sizepca/analysis_run.hpp"
#include "tests/sizepca/data_error.hpp"

namespace {

using sizepca::Method;
using sizepca::Report;
using sizepca_testing::AnalysisRun;
using sizepca_testing::error_of;
using testing_support::TempDir;

Report run_and_read(AnalysisRun run, const TempDir& dir) {
  dir.write("crabs.dat", sizepca_testing::example_text("crabs.dat"));
  sizepca_testing::run_analysis(run, dir.path());
  return sizepca::read_report(dir / (run.report == "LPT1:" ? "lpt1.prn" : run.report));
}

// What every complete report shows, whichever the method: unit eigenvectors, loadings equal to
// the elements times the square root of the eigenvalue, the size component 1/sqrt(C) in every
// element, and cumulative percentages that are running sums of the percentages.
void expect_consistent(const Report& report) {
  ASSERT_EQ(report.eigenvalues.size(), static_cast<std::size_t>(report.components));
  float running = 0;
  for (const auto& line : report.eigenvalues) {
    running += line.percent;
    EXPECT_NEAR(line.cumulative, running, 1e-3) << "component " << line.component;
  }
  const float size_element =
      std::round(1e6f / std::sqrt(static_cast<float>(report.columns))) / 1e6f;
  for (std::size_t k = 0; k < report.tables.size(); ++k) {
    const auto& table = report.tables[k];
    ASSERT_EQ(table.eigenvector.size(), static_cast<std::size_t>(report.columns));
    double length = 0;
    for (std::size_t i = 0; i < table.eigenvector.size(); ++i) {
      length += double(table.eigenvector[i]) * table.eigenvector[i];
      EXPECT_NEAR(table.loadings[i],
                  table.eigenvector[i] * std::sqrt(report.eigenvalues[k].eigenvalue), 2e-6);
      if (k == 0) {
        EXPECT_FLOAT_EQ(table.eigenvector[i], size_element);
      }
    }
    EXPECT_NEAR(length, 1, 1e-5) << "component " << k + 1;
  }
}

TEST(ReportReader, ReadsCompleteRunsOfBothPrograms) {
  for (const auto& [program, method] :
       {std::pair{"shapepc", Method::shapepc}, std::pair{"gencomp", Method::gencomp}}) {
    TempDir dir;
    AnalysisRun run;
    run.program = program;
    run.components = 5;
    const Report report = run_and_read(run, dir);
    EXPECT_EQ(report.method, method) << program;
    EXPECT_EQ(report.data_file, "crabs.dat");
    EXPECT_EQ(report.rows, 200);
    EXPECT_EQ(report.columns, 5);
    EXPECT_EQ(report.components, 5);
    EXPECT_EQ(report.tables.size(), 5u);
    EXPECT_NEAR(report.eigenvalues.back().cumulative, 100, 1e-3);
    EXPECT_EQ(report.scores_file, "run-scores.txt");
    EXPECT_EQ(report.correlations_file, "run-correlations.txt");
    EXPECT_EQ(report.sizefree_file, "run-sizefree.txt");
    expect_consistent(report);
  }
}

TEST(ReportReader, TakesKFromTheNoteOfSelectedComponents) {
  TempDir dir;
  AnalysisRun run;
  run.components = 3;
  const Report report = run_and_read(run, dir);
  EXPECT_EQ(report.components, 3);
  EXPECT_EQ(report.tables.size(), 3u);
  EXPECT_FALSE(report.sizefree_file.has_value());
  expect_consistent(report);
  // Against C, the percentages of three components leave some variance unexplained.
  EXPECT_LT(report.eigenvalues.back().cumulative, 100);
}

TEST(ReportReader, PrinterFileReadsLikeTheReportFile) {
  // A data file name long enough for the printer to move it to a line of its own and break it.
  const std::string long_name(90, 'x');
  TempDir file_dir;
  TempDir printer_dir;
  AnalysisRun run;
  run.components = 5;
  run.data_file = long_name + ".dat";
  file_dir.write(run.data_file, sizepca_testing::example_text("crabs.dat"));
  printer_dir.write(run.data_file, sizepca_testing::example_text("crabs.dat"));
  const Report from_file = run_and_read(run, file_dir);
  run.report = "LPT1:";
  const Report from_printer = run_and_read(run, printer_dir);
  ASSERT_NE(printer_dir.read("lpt1.prn").find("\r\n" + long_name.substr(0, 80) + "\r\n"),
            std::string::npos)
      << "the printer file should break the name";
  EXPECT_EQ(from_printer.data_file, run.data_file);
  EXPECT_EQ(from_printer.method, from_file.method);
  EXPECT_EQ(from_printer.rows, from_file.rows);
  EXPECT_EQ(from_printer.columns, from_file.columns);
  ASSERT_EQ(from_printer.eigenvalues.size(), from_file.eigenvalues.size());
  for (std::size_t k = 0; k < from_file.eigenvalues.size(); ++k) {
    EXPECT_EQ(from_printer.eigenvalues[k].eigenvalue_text,
              from_file.eigenvalues[k].eigenvalue_text);
    EXPECT_EQ(from_printer.tables[k].eigenvector, from_file.tables[k].eigenvector);
  }
}

TEST(ReportReader, ATableStoppedAtAPauseIsNamed) {
  TempDir dir;
  AnalysisRun run;
  run.components = 5;
  run.quit_at_first_pause = true;
  const Report report = run_and_read(run, dir);
  EXPECT_EQ(report.eigenvalues.size(), 5u);
  EXPECT_EQ(report.tables.size(), 4u);
  EXPECT_EQ(error_of([&] { sizepca::require_tables(report, "run.rep"); }),
            "run.rep: the report has no eigenvector table for component 5: the run was stopped at "
            "a pause; run it again and answer \"C\" at the pauses");
}

// The file is read in blocks without the listing of the scores; what it gives is what the whole
// text gives, for a printer file whose long file names move to lines of their own and whose
// listing, lengthened with each kind of line end, runs over several blocks.
TEST(ReportReader, AFileReadInBlocksGivesWhatItsWholeTextGives) {
  TempDir dir;
  AnalysisRun run;
  run.components = 5;
  run.report = "LPT1:";
  run.scores = std::string(55, 's') + "-scores.txt";
  run.sizefree = std::string(55, 'f') + "-sizefree.txt";
  dir.write("crabs.dat", sizepca_testing::example_text("crabs.dat"));
  sizepca_testing::run_analysis(run, dir.path());
  std::string text = dir.read("lpt1.prn");
  ASSERT_NE(text.find("\r\n" + run.scores + "\r\n"), std::string::npos)
      << "the printer file should move the name to a line of its own";
  const std::size_t listing = text.find("COMPONENT SCORES:");
  ASSERT_NE(listing, std::string::npos);
  const std::size_t after = text.find('\n', listing) + 1;
  std::string rows;
  const char* ends[] = {"\r\n", "\n", "\r"};
  for (int i = 0; rows.size() < (std::size_t{3} << 20); ++i) {
    rows.append("  ").append(std::to_string(i)).append("  -1.234567  0.5").append(ends[i % 3]);
  }
  text.insert(after, rows);
  dir.write("long.prn", text);
  const Report whole = sizepca::parse_report(text, "long.prn");
  const Report read = sizepca::read_report(dir / "long.prn");
  EXPECT_EQ(whole.scores_file, run.scores);
  EXPECT_EQ(read.scores_file, whole.scores_file);
  EXPECT_EQ(read.sizefree_file, whole.sizefree_file);
  EXPECT_EQ(read.correlations_file, whole.correlations_file);
  EXPECT_EQ(read.rows, whole.rows);
  EXPECT_EQ(read.components, whole.components);
  ASSERT_EQ(read.eigenvalues.size(), whole.eigenvalues.size());
  for (std::size_t k = 0; k < whole.eigenvalues.size(); ++k) {
    EXPECT_EQ(read.eigenvalues[k].eigenvalue_text, whole.eigenvalues[k].eigenvalue_text);
    EXPECT_EQ(read.tables[k].loadings, whole.tables[k].loadings);
  }
}

TEST(ReportReader, RefusesWhatIsNoReport) {
  const std::string title =
      "   \r\n          \r\nPRINCIPAL COMPONENT ANALYSIS: SIZE-CONSTRAINED METHOD\r\n"
      "========= ========= ========\r\n          \r\n";
  const std::string data = "DATA WERE READ FROM FILE: a.dat AS  10  ROWS\r\nAND  3  COLUMNS.\r\n";
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"empty", "", "x.rep: not a report of SHAPEPC or GENCOMP: its title line is missing"},
      {"a data file", "       1.000000       2.500000 \r\n",
       "x.rep: not a report of SHAPEPC or GENCOMP: its title line is missing"},
      {"no data line", title,
       "x.rep: not a report of SHAPEPC or GENCOMP: the line \"DATA WERE READ FROM FILE:\" is "
       "missing"},
      {"stopped before results", title + data,
       "x.rep: the run stopped before its results: the report has no eigenvalues"},
      {"cut short",
       title + data +
           "PRINCIPAL COMPONENT ANALYSIS RESULTS:\r\n"
           "EIGENVALUE  1  =  2  OR  66.66667   %\r\n----------\r\n"
           "CUMULATIVE % =  66.66667 \r\n",
       "x.rep: the report ends before the eigenvalue of component 2 (K = 3)"},
      {"fractional R",
       title + "DATA WERE READ FROM FILE: a.dat AS  2.5  ROWS\r\nAND  3  COLUMNS.\r\n",
       "x.rep:6: R 2.5 is not a whole number from 1 to 32766"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of([&] { sizepca::parse_report(c.text, "x.rep"); }), c.message) << c.name;
  }
}

// A report whose data file drew notes and whose roots were found in the ways the run reports
// during the eigenanalysis: each line marks its roots, the notes are kept in order, and a root
// reported as 1E-08 is not positive. Numbers are in the free number format: a sign position,
// the digits, a blank.
TEST(ReportReader, ReadsHowEachRootWasFoundAndTheNotesOnTheData) {
  const std::string eigenvalue_lines[] = {
      "EIGENVALUE  1  =  3  OR  60   %\r\n----------\r\nCUMULATIVE % =  60 \r\n",
      "EIGENVALUE  2  =  1  OR  20   %\r\n----------\r\nCUMULATIVE % =  80 \r\n",
      "EIGENVALUE  3  =  .5  OR  10   %\r\n----------\r\nCUMULATIVE % =  90 \r\n",
      "EIGENVALUE  4  =  .5  OR  10   %\r\n----------\r\nCUMULATIVE % =  100 \r\n",
      "EIGENVALUE  5  =  1E-08  OR  2E-07   %\r\n----------\r\nCUMULATIVE % =  100 \r\n",
  };
  std::string text =
      "   \r\n          \r\nPRINCIPAL COMPONENT ANALYSIS: SIZE-CONSTRAINED METHOD\r\n"
      "========= ========= ========\r\n          \r\n"
      "DATA WERE READ FROM FILE: a.dat AS  4  ROWS\r\nAND  5  COLUMNS.\r\n         \r\n"
      "NOTE:  3  FIELDS OF THE DATA FILE HOLD NO NUMBER AND WERE READ AS 0\r\n"
      "NOTE: WITH  4  SPECIMENS THE MATRIX HAS AT MOST  3  NON-ZERO ROOTS\r\n"
      "ROOT  2 REFINED IN DOUBLE PRECISION AFTER THE ITERATION STALLED\r\n"
      "ROOT  2 FOUND AGAIN ORTHOGONAL TO THE EARLIER ROOTS\r\n"
      "ROOTS  4 TO  5 FOUND DIRECTLY: THE ITERATION DOES NOT CONVERGE\r\n"
      "PRINCIPAL COMPONENT ANALYSIS RESULTS:\r\n"
      "NOTE: THE FIRST COMPONENT IS THE ISOMETRIC SIZE COMPONENT\r\n";
  for (const std::string& lines : eigenvalue_lines) text += lines;

  const Report report = sizepca::parse_report(text, "x.rep");
  EXPECT_EQ(report.notes,
            (std::vector<std::string>{
                "NOTE:  3  FIELDS OF THE DATA FILE HOLD NO NUMBER AND WERE READ AS 0",
                "NOTE: WITH  4  SPECIMENS THE MATRIX HAS AT MOST  3  NON-ZERO ROOTS"}));
  const std::string expected_notes[] = {"", "refined;found again", "", "direct",
                                        "direct;not positive"};
  ASSERT_EQ(report.eigenvalues.size(), 5u);
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(sizepca::root_notes(report.eigenvalues[k]), expected_notes[k]) << "root " << k + 1;
  }
  EXPECT_TRUE(report.eigenvalues[1].refined);
  EXPECT_TRUE(report.eigenvalues[1].found_again);
  EXPECT_FALSE(report.eigenvalues[2].direct);
  EXPECT_TRUE(report.eigenvalues[4].not_positive);
}

}  // namespace
