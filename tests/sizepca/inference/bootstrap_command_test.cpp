// sizepca bootstrap run as a user runs it, on SHAPEPC's and GENCOMP's runs of the crabs: every
// quantity with the report's estimate, the same bytes on any number of threads, the seed's
// effect, stopped replicates warned of, and bad inputs refused with nothing written.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "sizepca/table/report/report.hpp"
#include "tests/sizepca/analysis_run.hpp"
#include "tests/support/run_program.hpp"
#include "textio/number_text.hpp"

namespace {

using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;

// The suite shares one directory, filled once before its first test. Files written by one test are
// still there for the next, so a test that checks for a missing file must remove it first.
class BootstrapCommand : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    dir_->write("crabs.csv", sizepca_testing::example_text("crabs.csv"));
    const RunResult import =
        run_program("sizepca", "", dir_->path(), {},
                    {"import", "--group", "sp,sex", "--columns", "4-8", "crabs.csv"});
    ASSERT_EQ(import.status, 0) << import.errors;
    // The stem names the files of each run, and the tests open them by it, as in shapepc.rep. The
    // component counts 5 and 3 are repeated in EveryQuantityWithTheReportsEstimate and must agree
    // with it.
    for (const auto& [program, k] : {std::pair{"shapepc", 5}, std::pair{"gencomp", 3}}) {
      sizepca_testing::AnalysisRun run;
      run.program = program;
      run.components = k;
      const std::string stem = program;
      run.report = stem + ".rep";
      run.correlations = stem + "-correlations.txt";
      run.scores = stem + "-scores.txt";
      run.sizefree = stem + "-sizefree.txt";
      sizepca_testing::run_analysis(run, dir_->path());
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  // The arguments are taken by value because the subcommand is inserted in front of them. Being
  // static, this can be called from a lambda that captures nothing.
  static RunResult bootstrap(std::vector<std::string> arguments,
                             const std::map<std::string, std::string>& environment = {}) {
    arguments.insert(arguments.begin(), "bootstrap");
    return run_program("sizepca", "", dir_->path(), environment, arguments);
  }

  // Static because SetUpTestSuite runs before any fixture object exists.
  static TempDir* dir_;
};

TempDir* BootstrapCommand::dir_ = nullptr;

// Keeps empty pieces, the last one included: "a,b," gives "a", "b" and "". An empty text gives no
// pieces at all.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  // std::getline reports no piece after a final separator, so it is added here. Without it a
  // file's final line end could not be checked, and an empty last cell would be lost.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// The check is EXPECT, as ASSERT cannot be used in a function that returns a value. A bad number
// is thus reported and the test goes on.
float read_rule(const std::string& text) {
  const textio::TypedNumber number = textio::parse_typed_number(text);
  EXPECT_EQ(number.status, textio::NumberStatus::ok) << text;
  return number.value;
}

TEST_F(BootstrapCommand, EveryQuantityWithTheReportsEstimate) {
  const std::vector<std::string> names = {"FL", "RW", "CL", "CW", "BD"};
  for (const auto& [stem, k] : {std::pair{"shapepc", 5}, std::pair{"gencomp", 3}}) {
    const std::string name = stem;
    const RunResult run = bootstrap({"--report", name + ".rep", "-B", "40"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const sizepca::Report report = sizepca::read_report(dir_->path() / (name + ".rep"));
    // The empty piece after the final line end counts too: 1 + 15 + 50 + 1 + 1 = 68 entries for k
    // = 5, and 1 + 9 + 30 + 1 + 1 = 42 for k = 3.
    const std::vector<std::string> lines = split(dir_->read(name + "-bootstrap.csv"), '\n');
    // The header, 3 K rows of eigenvalues and percents, 2 K C of vectors and loadings, the
    // angle, and the final line end.
    ASSERT_EQ(lines.size(), 1U + 3 * k + 2 * k * 5 + 1 + 1) << name;
    EXPECT_EQ(lines[0], "quantity,component,variable,estimate,se,lower,upper");
    EXPECT_EQ(lines.back(), "");
    // The next row to check, starting past the header. Each call of check moves it on by one, so
    // the calls below must follow the order of the rows in the file.
    std::size_t at = 1;
    // Component 0 stands for an empty component cell, and a NaN estimate skips the comparison of
    // the estimate. A failed ASSERT leaves only this lambda, but the row has been counted by then,
    // so later calls stay in step.
    const auto check = [&](const std::string& quantity, int component, const std::string& variable,
                           float estimate) {
      const std::vector<std::string> cells = split(lines[at++], ',');
      ASSERT_EQ(cells.size(), 7U) << lines[at - 1];
      EXPECT_EQ(cells[0], quantity);
      EXPECT_EQ(cells[1], component == 0 ? "" : std::to_string(component));
      EXPECT_EQ(cells[2], variable);
      // The report prints seven significant digits of the run's floats.
      if (!std::isnan(estimate)) {
        // Rounding to seven significant digits moves a value by at most 5e-7 of itself. The rest
        // of the 6e-7 leaves room for float rounding.
        EXPECT_NEAR(read_rule(cells[3]), estimate, std::abs(estimate) * 6e-7) << lines[at - 1];
      }
      const float se = read_rule(cells[4]), lower = read_rule(cells[5]),
                  upper = read_rule(cells[6]);
      // A NaN fails this comparison and the next, so both also demand real numbers.
      EXPECT_GE(se, 0) << lines[at - 1];
      EXPECT_LE(lower, upper) << lines[at - 1];
    };
    // One quantity runs through all components before the next begins: for k = 3, eigenvalues are
    // rows 1 to 3, percents 4 to 6 and cumulative percents 7 to 9.
    for (int j = 0; j < k; ++j) check("eigenvalue", j + 1, "", report.eigenvalues[j].eigenvalue);
    for (int j = 0; j < k; ++j) check("percent", j + 1, "", report.eigenvalues[j].percent);
    for (int j = 0; j < k; ++j) check("cumulative", j + 1, "", report.eigenvalues[j].cumulative);
    // The tables print six decimals: the estimates are the run's floats, so they round to them.
    for (const bool loadings : {false, true}) {
      // All eigenvectors come before the loadings, component by component: for k = 3, rows 10 to
      // 24 and then 25 to 39, which leaves row 40 for the angle.
      for (int j = 0; j < k; ++j) {
        for (int i = 0; i < 5; ++i) {
          // Read before check moves on to the next row.
          const std::vector<std::string> cells = split(lines[at], ',');
          const auto& table = report.tables[static_cast<std::size_t>(j)];
          const float printed = loadings ? table.loadings[i] : table.eigenvector[i];
          EXPECT_NEAR(read_rule(cells[3]), printed, 5.0001e-7) << lines[at];
          // The estimate was compared just above with the tolerance of six decimals, so NaN keeps
          // check from applying its tighter one.
          check(loadings ? "loading" : "eigenvector", j + 1, names[i], std::nanf(""));
        }
      }
    }
    check("isometry_angle", 0, "", std::nanf(""));
    // GENCOMP's deflation may leave a replicate's root unconverged: it is counted.
    const std::size_t counts = run.output.find("replicates: ");
    ASSERT_NE(counts, std::string::npos) << run.output;
    // "replicates: 40 used, 0 stopped" splits into "replicates:", "40", "used," and "0", so the
    // counts are words 1 and 3.
    const std::vector<std::string> words = split(run.output.substr(counts), ' ');
    ASSERT_GE(words.size(), 4U);
    EXPECT_EQ(words[2], "used,");
    EXPECT_EQ(std::stoi(words[1]) + std::stoi(words[3]), 40) << run.output;
    if (name == "shapepc") {
      EXPECT_EQ(std::stoi(words[3]), 0) << run.output;
    }
  }
}

TEST_F(BootstrapCommand, SameBytesOnAnyThreadsAndForOneSeed) {
  // Each call writes to a file of its own, so no comparison can read the output of an earlier run.
  const auto run_with = [](const std::string& threads, const std::string& seed,
                           const std::string& output) {
    const RunResult run = bootstrap(
        {"--report", "shapepc.rep", "-B", "300", "--seed", seed, "--strata", "group", "-o", output},
        {{"SIZEPCA_THREADS", threads}});
    EXPECT_EQ(run.status, 0) << run.errors;
    return dir_->read(output);
  };
  const std::string one = run_with("1", "5", "t1.csv");
  EXPECT_EQ(run_with("2", "5", "t2.csv"), one);
  EXPECT_EQ(run_with("7", "5", "t7.csv"), one);
  EXPECT_EQ(run_with("7", "5", "again.csv"), one);
  const std::string other = run_with("7", "6", "seed6.csv");
  // Without this, a command that ignored the seed would pass the comparisons above.
  EXPECT_NE(other, one);
  // The estimates are the run's, whatever the seed: only se, lower and upper change.
  const std::vector<std::string> first = split(split(one, '\n')[1], ',');
  const std::vector<std::string> changed = split(split(other, '\n')[1], ',');
  // The first four cells are quantity, component, variable and estimate.
  EXPECT_EQ(std::vector<std::string>(changed.begin(), changed.begin() + 4),
            std::vector<std::string>(first.begin(), first.begin() + 4));
}

TEST_F(BootstrapCommand, ManyStoppedReplicatesAreAWarning) {
  // BD is 1 on every crab but the first: replicates without it hold a constant variable.
  std::string data;
  for (int r = 0; r < 30; ++r) {
    data += std::to_string(10 + r % 7) + " " + std::to_string(20 + (r * 3) % 11) + " " +
            (r == 0 ? "2" : "1") + "\r\n";
  }
  dir_->write("flat.dat", data);
  sizepca_testing::AnalysisRun run;
  run.data_file = "flat.dat";
  run.rows = 30;
  run.columns = 3;
  run.components = 2;
  run.report = "flat.rep";
  run.correlations = "flat-correlations.txt";
  run.scores = "flat-scores.txt";
  sizepca_testing::run_analysis(run, dir_->path());
  const RunResult result = bootstrap({"--report", "flat.rep", "-B", "100"});
  ASSERT_EQ(result.status, 0) << result.errors;
  // A replicate leaves out the first crab with chance (29/30)^30, about 0.36.
  const std::string prefix = "sizepca: warning: ";
  // rfind from position 0 matches only at the start, so the count can be read right after the
  // prefix.
  ASSERT_EQ(result.errors.rfind(prefix, 0), 0U) << result.errors;
  // std::stoi stops at the first character that is no digit: "36 of 100" gives 36.
  const int stopped = std::stoi(result.errors.substr(prefix.size()));
  // The warning speaks of more than 5 %, which is more than 5 of 100 replicates. About 36 are
  // expected, far from that limit.
  EXPECT_GT(stopped, 5);
  EXPECT_NE(result.errors.find(" of 100 replicates (more than 5 %) stopped"), std::string::npos)
      << result.errors;
  // Standard output must give the same count as the warning: 36 stopped means "64 used, 36 stopped
  // (".
  EXPECT_NE(result.output.find("replicates: " + std::to_string(100 - stopped) + " used, " +
                               std::to_string(stopped) + " stopped ("),
            std::string::npos)
      << result.output;
}

TEST_F(BootstrapCommand, BadInputsAreRefusedWithNothingWritten) {
  // Another data file of the same counts.
  std::string other;
  for (int r = 0; r < 200; ++r) {
    for (int c = 0; c < 5; ++c) other += std::to_string(1 + (r * (c + 2)) % (7 + c)) + " ";
    other += "\r\n";
  }
  dir_->write("other.dat", other);
  // EveryQuantityWithTheReportsEstimate writes this file under its default name, and a leftover
  // would fail the checks below. Removing a file that does not exist is no error.
  std::filesystem::remove(dir_->path() / "shapepc-bootstrap.csv");
  // The last two cases name these inputs as the output, so their contents are kept to show at the
  // end that neither was overwritten.
  const std::string report = dir_->read("shapepc.rep");
  const std::string data = dir_->read("crabs.dat");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string message;  // a part of standard error
  };
  // Status 2 goes with an option value out of range, status 1 with a file, column or output that
  // cannot be used.
  const Case cases[] = {
      {{"--report", "shapepc.rep", "-B", "1"}, 2, "--replicates"},
      {{"--report", "shapepc.rep", "--level", "1.5"}, 2, "--level"},
      {{"--report", "missing.rep"}, 1, "missing.rep"},
      {{"--report", "shapepc.rep", "--strata", "colour"}, 1, "no column \"colour\""},
      {{"--report", "shapepc.rep", "--data", "other.dat"}, 1, "is it the data file of that run?"},
      {{"--report", "shapepc.rep", "-o", "shapepc.rep"}, 1, "is an input of this command"},
      {{"--report", "shapepc.rep", "-o", "crabs.dat"}, 1, "is an input of this command"},
  };
  for (const Case& c : cases) {
    const RunResult run = bootstrap(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments.back() << "\n" << run.errors;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_FALSE(dir_->exists("shapepc-bootstrap.csv")) << c.arguments.back();
  }
  EXPECT_EQ(dir_->read("shapepc.rep"), report);
  EXPECT_EQ(dir_->read("crabs.dat"), data);
}

}  // namespace

namespace {

// sizepca analyse --bootstrap N writes what sizepca bootstrap writes for the run it made, and
// draws the intervals on its page.
TEST(AnalyseBootstrap, TheTablesOfTheBootstrapCommandAndTheirFigures) {
  const TempDir dir;
  dir.write("crabs.csv", sizepca_testing::example_text("crabs.csv"));
  const RunResult analyse = run_program("sizepca", "", dir.path(), {},
                                        {"analyse", "--group", "sp,sex", "--columns", "4-8",
                                         "--bootstrap", "60", "-o", "out", "crabs.csv"});
  ASSERT_EQ(analyse.status, 0) << analyse.errors;
  // The line end right after "stopped" shows that no reasons follow the count.
  EXPECT_NE(analyse.output.find("replicates: 60 used, 0 stopped\n"), std::string::npos)
      << analyse.output;
  // Reads the report that analyse has just written, so it must run second. Neither command is
  // given a seed or a level, so equal bytes also require equal defaults.
  const RunResult bootstrap =
      run_program("sizepca", "", dir.path(), {},
                  {"bootstrap", "--report", "out/crabs.rep", "-B", "60", "-o", "again.csv"});
  ASSERT_EQ(bootstrap.status, 0) << bootstrap.errors;
  EXPECT_EQ(dir.read("out/crabs-bootstrap.csv"), dir.read("again.csv"));
  // The settings file takes its name from the table: again.csv gives again-settings.csv.
  EXPECT_EQ(dir.read("out/crabs-bootstrap-settings.csv"), dir.read("again-settings.csv"));
  const std::string page = dir.read("out/crabs.html");
  EXPECT_NE(page.find("Scree plot with bootstrap intervals"), std::string::npos);
  EXPECT_NE(page.find("Loadings on PC2 (shape 1) with bootstrap intervals"), std::string::npos);
  EXPECT_NE(dir.read("out/crabs-bootstrap-scree.dat").find("of crabs-bootstrap.csv\n"),
            std::string::npos);
}

}  // namespace
