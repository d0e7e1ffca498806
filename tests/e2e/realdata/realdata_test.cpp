// SHAPEPC and GENCOMP on landmark-distance collections with 15 to 28 variables, run as a user
// runs them. Their single-precision iteration stalls on well separated roots; every root must
// still be found, each stalled one with its line, and the printed eigenvalues and eigenvectors
// must be those of the matrix the program hands to iter, as LAPACK finds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/run.hpp"
#include "tests/e2e/realdata/eigenanalysis_matrix.hpp"
#include "tests/e2e/realdata/literal_iteration.hpp"
#include "tests/support/eigenpairs.hpp"
#include "tests/support/run_program.hpp"
#include "textio/number_format.hpp"

namespace realdata_test {
namespace {

using testing_support::RunResult;
using testing_support::TempDir;

struct Collection {
  const char* name;
  int rows;
  int cols;
};

// examples/*.dat: great-ape skulls and rat skulls (8 landmarks), mouse vertebrae (6 landmarks).
constexpr Collection kCollections[] = {{"apes", 167, 28}, {"rats", 144, 28}, {"mice", 76, 15}};

struct Case {
  Collection data;
  const char* program;
  int K;
};

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const Collection& data : kCollections) {
    for (const char* program : {"shapepc", "gencomp"}) {
      for (const int K : {10, data.cols}) all.push_back({data, program, K});
    }
  }
  return all;
}

std::string data_path(const Collection& data) {
  return std::string(SIZEPCA_SOURCE_DIR) + "/examples/" + data.name + ".dat";
}

// The report to a file, no correlation matrix printed or saved, no scores file, C at every
// pause (after components 4 to K - 1, in the results and again in the scores), and no
// size-free data when they are offered (K = C).
std::string answers(const Case& c) {
  std::ostringstream out;
  out << "C\nF\nreport.txt\n" << data_path(c.data) << '\n' << c.data.rows << '\n';
  out << c.data.cols << "\nN\nN\n" << c.K << "\nN\n";
  for (int pause = 0; pause < 2 * std::max(0, c.K - 4); ++pause) out << "C\n";
  if (c.K >= c.data.cols) out << "N\n";
  return out.str();
}

using testing_support::Eigenpair;

// The roots iter is to find, by decreasing magnitude: the size-projected matrix keeps the size
// direction as an eigenvector of eigenvalue 0, which is not a root.
std::vector<Eigenpair> expected_roots(const Rows& matrix, bool projected) {
  std::vector<Eigenpair> pairs = testing_support::eigenpairs(matrix);
  if (projected) {
    const double u = 1 / std::sqrt(double(matrix.size()));
    auto along_size = [u](const Eigenpair& p) {
      double dot = 0;
      for (double x : p.vector) dot += x * u;
      return std::fabs(dot);
    };
    pairs.erase(std::max_element(
        pairs.begin(), pairs.end(),
        [&](const Eigenpair& x, const Eigenpair& y) { return along_size(x) < along_size(y); }));
  }
  return pairs;
}

struct Printed {
  std::vector<double> eigenvalue;           // [j], components 1 to C
  std::vector<std::vector<double>> vector;  // [j][i], the components with a table
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The eigenvalue lines "EIGENVALUE  j  =  E  OR  P   %" and the rows of the eigenvector tables
// of the console transcript; a component without a line keeps NaN.
Printed read_results(const std::string& console, int cols) {
  Printed printed;
  printed.eigenvalue.assign(static_cast<std::size_t>(cols) + 1, std::nan(""));
  printed.vector.resize(static_cast<std::size_t>(cols) + 1);
  const auto lines = lines_of(console);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::istringstream words(lines[n]);
    std::string word, equals;
    int j = 0;
    words >> word >> j;
    if (j < 1 || j > cols) continue;
    if (word == "EIGENVALUE" && words >> equals && equals == "=") {
      words >> printed.eigenvalue[static_cast<std::size_t>(j)];
    } else if (word == "EIGENVECTOR" && n + 3 + static_cast<std::size_t>(cols) <= lines.size()) {
      for (int i = 0; i < cols; ++i) {
        printed.vector[static_cast<std::size_t>(j)].push_back(
            std::strtod(lines[n + 3 + static_cast<std::size_t>(i)].c_str(), nullptr));
      }
    }
  }
  return printed;
}

std::string refined_lines(const std::vector<int>& roots, std::string_view line_end) {
  std::string text;
  for (const int k : roots) {
    text += "ROOT " + textio::free_format(static_cast<float>(k)) +
            "REFINED IN DOUBLE PRECISION AFTER THE ITERATION STALLED";
    text += line_end;
  }
  return text;
}

std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class RealData : public ::testing::TestWithParam<Case> {};

TEST_P(RealData, EveryRootFoundAndRight) {
  const Case& c = GetParam();
  const bool projected = std::string_view(c.program) == "shapepc";
  const Rows matrix = eigenanalysis_matrix(
      data_path(c.data), c.data.rows, c.data.cols,
      projected ? analysis::SizeRemoval::projection : analysis::SizeRemoval::deflation);
  const std::vector<int> stalled = stalled_roots(matrix, c.K);

  TempDir dir;
  const RunResult run = testing_support::run_program(c.program, answers(c), dir.path());
  ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() -
                                                std::min<std::size_t>(run.output.size(), 2000));
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(count(run.output, "ROOT NOT CONVERGING"), 0u);
  const std::string report = dir.read("report.txt");

  // The refined roots' lines come right after the scores question on the console, and right
  // before the results header in both.
  EXPECT_NE(
      run.output.find("DO YOU WANT TO SAVE THE COMPONENT SCORES IN A FILE?\nTYPE Y OR N...? "
                      "\n" +
                      refined_lines(stalled, "\n") + "\n\nPRINCIPAL COMPONENT ANALYSIS RESULTS:\n"),
      std::string::npos)
      << "refined roots expected: " << refined_lines(stalled, " ");
  EXPECT_NE(report.find(refined_lines(stalled, "\r\n") +
                        "         \r\n         \r\nPRINCIPAL COMPONENT ANALYSIS RESULTS:\r\n"),
            std::string::npos);
  EXPECT_EQ(count(run.output, "REFINED"), stalled.size());
  EXPECT_EQ(count(report, "REFINED"), stalled.size());

  const std::vector<Eigenpair> roots = expected_roots(matrix, projected);
  double trace = 0;
  for (std::size_t i = 0; i < matrix.size(); ++i) trace += matrix[i][i];
  const Printed printed = read_results(run.output, c.data.cols);
  for (int j = c.K + 1; j <= c.data.cols; ++j) {
    EXPECT_TRUE(std::isnan(printed.eigenvalue[static_cast<std::size_t>(j)])) << "component " << j;
  }
  for (int j = 2; j <= c.K; ++j) {
    const auto at = static_cast<std::size_t>(j);
    const Eigenpair& root = roots[at - 2];
    // A non-positive eigenvalue is shown as 1.0E-8.
    EXPECT_NEAR(printed.eigenvalue[at], std::max(root.value, 1e-8), 1e-5 * trace)
        << "component " << j;
    ASSERT_EQ(printed.vector[at].size(), matrix.size()) << "component " << j;
    // The sign rule: each root's first element (or first non-zero one) is positive.
    EXPECT_FALSE(std::signbit(printed.vector[at][0])) << "component " << j;
    if (std::fabs(root.value) <= 1e-3 * trace) continue;  // rounding noise
    const double sign = printed.vector[at][0] * root.vector[0] < 0 ? -1 : 1;
    for (std::size_t i = 0; i < matrix.size(); ++i) {
      EXPECT_NEAR(printed.vector[at][i], sign * root.vector[i], 1e-3)
          << "component " << j << ", variable " << i + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Collections, RealData, ::testing::ValuesIn(cases()), [](const auto& test) {
  return std::string(test.param.data.name) + "_" + test.param.program + "_K" +
         std::to_string(test.param.K);
});

}  // namespace
}  // namespace realdata_test
