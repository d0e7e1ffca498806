// sizepca compare run as a user runs it on the apes by species, by sex and by species and sex:
// every angle that of the groups' own SHAPEPC runs (their reports' eigenvectors), every P the
// share of random directions as close (by integrating the density of their angle), small groups
// skipped and listed, intervals only for the same components and the same on any threads.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

#include "sizepca/table/report/report.hpp"
#include "tests/sizepca/analysis_run.hpp"
#include "tests/support/run_program.hpp"
#include "textio/number_text.hpp"

namespace {

using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;

// The suite's set-up writes the ape data and a specimen sidecar to one temporary directory, then
// analyses all specimens together and each species and each sex alone, so that a report for each
// is at hand. The tests run the program against that directory and check its tables, its printed
// summary and its exit status. Expected angles and probabilities are worked out here from those
// reports and from a formula, not taken from compare's own output. The directory is shared by all
// the tests, so each run that should succeed names its own output file.
constexpr int kRows = 167;
constexpr int kColumns = 28;
constexpr int kComponents = 10;

// An empty piece in the middle is kept but one after the last separator is dropped, because
// getline finds nothing left to read: "a,,b" gives three parts, "a,b," gives two. A file that ends
// in a newline therefore yields no empty last line, and a row whose last cell is empty comes back
// one cell short.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// An empty cell makes stod throw, which fails the test, so only cells that must hold a number are
// passed here.
double number(const std::string& text) {
  return std::stod(text);
}

// The eigenvectors of a report, as printed: [k][i].
std::vector<std::vector<float>> report_vectors(const std::filesystem::path& report) {
  // Filled in the order of the report's tables, so component k is at index k - 1.
  std::vector<std::vector<float>> vectors;
  for (const auto& table : sizepca::read_report(report).tables)
    vectors.push_back(table.eigenvector);
  return vectors;
}

// The absolute value is taken because an eigenvector's sign is arbitrary: v and -v are the same
// axis, and the angle stays between 0 and 90 degrees. Sums are kept in double so that adding up
// float products costs no precision. Both vectors must have the same length and not be all zeros,
// or the division gives no number.
double cosine(const std::vector<float>& a, const std::vector<float>& b) {
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ab += double{a[i]} * b[i];
    aa += double{a[i]} * a[i];
    bb += double{b[i]} * b[i];
  }
  return std::abs(ab) / std::sqrt(aa * bb);
}

// The share of random directions in C dimensions within `degrees` of a given one: the angle's
// density is proportional to sin^(C - 2), integrated here by Simpson's rule.
double random_share(double degrees, int columns) {
  // The constant factor of the density is left out, since it cancels in the ratio below. With 3
  // columns the integral is 1 - cos(to): 0.5 at 60 degrees and 1 at 90, so half of all random
  // directions lie within 60 degrees.
  const auto integral = [columns](double to) {
    constexpr int kSteps = 20000;
    const double h = to / kSteps;
    double sum = 0;
    for (int s = 0; s <= kSteps; ++s) {
      // Simpson's weights run 1, 4, 2, 4, ..., 2, 4, 1, which needs an even number of steps.
      const double weight = s == 0 || s == kSteps ? 1 : s % 2 == 1 ? 4 : 2;
      sum += weight * std::pow(std::sin(s * h), columns - 2);
    }
    return sum * h / 3;
  };
  // Divided by the integral to 90 degrees, not 180, because directions are compared without their
  // sign; an angle of 90 gives exactly 1.
  return integral(degrees * std::numbers::pi / 180) / integral(std::numbers::pi / 2);
}

class CompareCommand : public testing::Test {
 protected:
  // Runs once, before the first test of the suite, since the analyses are the same for every test.
  // The whole-sample report and the sidecar written here are what compare() passes on each call.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    const std::string data = sizepca_testing::example_text("apes.dat");
    dir_->write("apes.dat", data);
    std::vector<std::string> data_lines = split(data, '\n');
    const std::vector<std::string> table = split(sizepca_testing::example_text("apes.csv"), '\n');
    // The sidecar with the joined group and the two group columns.
    std::string sidecar = "row,label,group,species,sex\n";
    std::map<std::string, std::string> group_data;
    // The CSV has a heading line and the data file has none, so specimen r is table[r] but
    // data_lines[r - 1]. The sidecar numbers its rows from 1 as well.
    for (int r = 1; r <= kRows; ++r) {
      const std::vector<std::string> cells = split(table[static_cast<std::size_t>(r)], ',');
      const std::string& species = cells[0];
      const std::string& sex = cells[1];
      // The label cell is left empty in every row, which the last case of BadInputsAreRefused
      // relies on.
      sidecar += std::to_string(r) + ",," + species + " " + sex + "," + species + "," + sex + "\n";
      // Each specimen is added to two groups, its species and its sex: a female gorilla's line
      // goes into both gorilla.dat and F.dat. File order is kept within each group.
      for (const std::string& group : {species, sex}) {
        group_data[group] += data_lines[static_cast<std::size_t>(r - 1)] + "\n";
        counts_[group] += 1;
      }
    }
    dir_->write("apes.specimens.csv", sidecar);
    run("apes.dat", kRows, "apes");
    // Each species' and each sex's own run, for the reference angles.
    for (const auto& [group, text] : group_data) {
      dir_->write(group + ".dat", text);
      run(group + ".dat", counts_[group], group);
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  // The stem names the outputs, so the run for group F leaves F.rep, which the angle test looks up
  // by the group's name.
  static void run(const std::string& data, int rows, const std::string& stem) {
    sizepca_testing::AnalysisRun run;
    run.data_file = data;
    run.rows = rows;
    run.columns = kColumns;
    run.components = kComponents;
    run.report = stem + ".rep";
    run.correlations = stem + "-correlations.txt";
    run.scores = stem + "-scores.txt";
    sizepca_testing::run_analysis(run, dir_->path());
  }

  static RunResult compare(std::vector<std::string> arguments,
                           const std::map<std::string, std::string>& environment = {}) {
    // Inserted in front so that the subcommand stays the first argument and a test lists only its
    // own options.
    arguments.insert(arguments.begin(),
                     {"compare", "--report", "apes.rep", "--specimens", "apes.specimens.csv"});
    return run_program("sizepca", "", dir_->path(), environment, arguments);
  }

  // Created in SetUpTestSuite and deleted in TearDownTestSuite; static because each test gets a
  // fresh fixture object while the files must outlast them all.
  static TempDir* dir_;
  // Specimens by species and by sex in one map, so the counts add up to twice kRows. They give the
  // row count of each group's run and the sizes expected in the printed headings.
  static std::map<std::string, int> counts_;
};

TempDir* CompareCommand::dir_ = nullptr;
std::map<std::string, int> CompareCommand::counts_;

TEST_F(CompareCommand, ApesBySpeciesAndBySexGiveTheGroupsOwnAngles) {
  struct Case {
    std::string column;
    std::vector<std::string> groups;  // in the order they first appear
  };
  for (const Case& c :
       {Case{"species", {"gorilla", "chimpanzee", "orangutan"}}, Case{"sex", {"F", "M"}}}) {
    const RunResult result = compare({"--by", c.column, "-o", c.column + ".csv"});
    ASSERT_EQ(result.status, 0) << result.errors;
    std::map<std::string, std::vector<std::vector<float>>> vectors;
    // "(all)" is the name compare writes for the whole sample, so the pairs below can look up
    // either side in the same map.
    vectors["(all)"] = report_vectors(dir_->path() / "apes.rep");
    for (const std::string& group : c.groups) {
      vectors[group] = report_vectors(dir_->path() / (group + ".rep"));
    }
    // The pairs of groups in order, then each group with all specimens.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t a = 0; a < c.groups.size(); ++a) {
      for (std::size_t b = a + 1; b < c.groups.size(); ++b)
        pairs.emplace_back(c.groups[a], c.groups[b]);
    }
    for (const std::string& group : c.groups) pairs.emplace_back(group, "(all)");

    const std::vector<std::string> lines = split(dir_->read(c.column + ".csv"), '\n');
    // Components 2 to 10 of one side meet those of the other, 9 x 9 = 81 rows a pair. Three
    // species make 3 + 3 = 6 pairs and 487 lines; two sexes make 1 + 2 = 3 pairs and 244 lines.
    ASSERT_EQ(lines.size(), 1 + pairs.size() * 81) << c.column;
    EXPECT_EQ(lines[0], "group_a,group_b,component_a,component_b,angle,p_random");
    // Moves on one line per innermost step, so the order of the rows is checked along with their
    // content. It has already advanced when a message is built, hence lines[at - 1] there.
    std::size_t at = 1;
    for (const auto& [a, b] : pairs) {
      for (int i = 2; i <= kComponents; ++i) {
        for (int j = 2; j <= kComponents; ++j) {
          const std::vector<std::string> cells = split(lines[at++], ',');
          ASSERT_EQ(cells.size(), 6U) << lines[at - 1];
          EXPECT_EQ(cells[0], a);
          EXPECT_EQ(cells[1], b);
          EXPECT_EQ(cells[2], std::to_string(i));
          EXPECT_EQ(cells[3], std::to_string(j));
          const double angle = number(cells[4]);
          // The reports print six decimals: compared by cosines, which that does not distort
          // near 0 degrees.
          EXPECT_NEAR(std::cos(angle * std::numbers::pi / 180),
                      cosine(vectors[a][static_cast<std::size_t>(i - 1)],
                             vectors[b][static_cast<std::size_t>(j - 1)]),
                      2e-5)
              << lines[at - 1];
          // Computed from the angle as printed, so this checks that the two columns of a row agree
          // with each other to within 1e-9.
          EXPECT_NEAR(number(cells[5]), random_share(angle, kColumns), 1e-9) << lines[at - 1];
        }
      }
    }
    // The newlines at both ends make the heading match a whole line, not part of a longer one.
    const std::string heading = "\n" + c.groups[0] + " (" + std::to_string(counts_[c.groups[0]]) +
                                ") and " + c.groups[1] + " (" +
                                std::to_string(counts_[c.groups[1]]) + ")\n";
    EXPECT_NE(result.output.find(heading), std::string::npos) << result.output;
  }
}

TEST_F(CompareCommand, SmallGroupsAreSkippedAndListed) {
  const RunResult result = compare({"--by", "group", "-o", "group.csv"});
  ASSERT_EQ(result.status, 0) << result.errors;
  // Groups of 26, 28 and 24 specimens have no more than the 28 variables.
  EXPECT_NE(result.output.find("skipped:\n"
                               "  chimpanzee F (26): no more specimens than the 28 variables\n"
                               "  chimpanzee M (28): no more specimens than the 28 variables\n"
                               "  orangutan F (24): no more specimens than the 28 variables\n"),
            std::string::npos)
      << result.output;
  // Three groups remain, which makes three pairs among themselves and three with all specimens;
  // the first, the third and the last are looked for.
  EXPECT_NE(result.output.find("\ngorilla F (30) and gorilla M (29)\n"), std::string::npos);
  EXPECT_NE(result.output.find("\ngorilla M (29) and orangutan M (30)\n"), std::string::npos);
  EXPECT_NE(result.output.find("\norangutan M (30) and (all) (167)\n"), std::string::npos);
  // The groups' eigenvalues beside it: K lines for each group compared and for all specimens,
  // whose are the report's.
  const std::vector<std::string> lines = split(dir_->read("group-groups-eigenvalues.csv"), '\n');
  ASSERT_EQ(lines.size(), 1U + 4 * kComponents);
  EXPECT_EQ(lines[0], "group,component,eigenvalue,percent");
  const sizepca::Report report = sizepca::read_report(dir_->path() / "apes.rep");
  for (int k = 1; k <= kComponents; ++k) {
    const std::vector<std::string> cells = split(lines[3 * kComponents + k], ',');
    ASSERT_EQ(cells.size(), 4U);
    EXPECT_EQ(cells[0], "(all)");
    EXPECT_EQ(cells[1], std::to_string(k));
    // The run's floats, of which the report prints seven significant digits.
    const auto& line = report.eigenvalues[static_cast<std::size_t>(k - 1)];
    // Rounding to seven significant digits shifts a value by at most 5e-7 of itself, the worst
    // case being a number just above a power of ten; 6e-7 leaves a little room for the float.
    EXPECT_NEAR(textio::parse_typed_number(cells[2]).value, line.eigenvalue,
                std::abs(line.eigenvalue) * 6e-7);
    EXPECT_NEAR(textio::parse_typed_number(cells[3]).value, line.percent,
                std::abs(line.percent) * 6e-7);
  }
}

TEST_F(CompareCommand, PlotDrawsAHeatMapForEachPair) {
  ASSERT_EQ(compare({"--by", "sex", "-K", "4", "-o", "sexes.csv"}).status, 0);
  const RunResult plot =
      run_program("sizepca", "", dir_->path(), {}, {"plot", "--compare", "sexes.csv"});
  ASSERT_EQ(plot.status, 0) << plot.errors;
  const std::string page = dir_->read("sexes.html");
  for (const char* heading : {"Each group", "F and M", "F and (all)", "M and (all)"}) {
    EXPECT_NE(page.find(heading), std::string::npos) << heading;
  }
  EXPECT_TRUE(dir_->exists("sexes-angles-1.svg"));
  EXPECT_TRUE(dir_->exists("sexes-screes.gp"));
}

TEST_F(CompareCommand, IntervalsOfTheSameComponentsOnAnyThreads) {
  const auto run_with = [](const std::string& threads, const std::string& output) {
    // EXPECT and not ASSERT below, because ASSERT returns without a value and this lambda has to
    // return a string.
    const RunResult result = compare({"--by", "sex", "-K", "4", "-B", "40", "-o", output},
                                     {{"SIZEPCA_THREADS", threads}});
    EXPECT_EQ(result.status, 0) << result.errors;
    return dir_->read(output);
  };
  const std::string one = run_with("1", "b1.csv");
  // The whole text is compared, so a single digit that depended on the number of threads would
  // fail.
  EXPECT_EQ(run_with("7", "b7.csv"), one);
  const std::vector<std::string> lines = split(one, '\n');
  // With -K 4 only components 2 to 4 are compared: 9 rows for each of F-M, F-(all) and M-(all).
  ASSERT_EQ(lines.size(), 1U + 3 * 9);
  EXPECT_EQ(lines[0], "group_a,group_b,component_a,component_b,angle,p_random,lower,upper");
  for (std::size_t at = 1; at < lines.size(); ++at) {
    // The extra comma keeps an empty last cell: a row ending in ",," would split into 7 cells
    // without it and gives 8 with it. A row with both bounds filled also gives 8.
    const std::vector<std::string> cells = split(lines[at] + ",", ',');
    ASSERT_EQ(cells.size(), 8U) << lines[at];
    if (cells[2] == cells[3]) {
      EXPECT_LE(number(cells[6]), number(cells[7])) << lines[at];
      EXPECT_GE(number(cells[6]), 0);
      EXPECT_LE(number(cells[7]), 90);
    } else {
      // Joined, the two cells are empty only if both are.
      EXPECT_EQ(cells[6] + cells[7], "") << lines[at];
    }
  }
}

TEST_F(CompareCommand, BadInputsAreRefused) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  };
  // An unknown column, a K that leaves no shape component, a K one above the number of variables,
  // and a column that is blank in every row and so makes a single group. The second exits with 2,
  // the others with 1.
  const Case cases[] = {
      {{"--by", "colour"}, 1, "no column \"colour\""},
      {{"--by", "sex", "-K", "1"}, 2, "--components"},
      {{"--by", "sex", "-K", "29"}, 1, "-K must be from 2 to the 28 variables"},
      {{"--by", "label"}, 1, "1 group left to compare"},
  };
  for (const Case& c : cases) {
    const RunResult result = compare(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments.back() << "\n" << result.errors;
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    // No case passes -o while every other test does, so a file of this name could only come from a
    // refused run.
    EXPECT_FALSE(dir_->exists("apes-compare.csv"));
  }
}

}  // namespace
