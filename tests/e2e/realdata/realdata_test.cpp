// SHAPEPC and GENCOMP on landmark-distance collections with 15 to 28 variables, run as a user
// runs them. Their single-precision iteration stalls on well separated roots; every root must
// still be found, each stalled one with its line, and the printed eigenvalues and eigenvectors
// must be those of the matrix the program hands to iter, as LAPACK finds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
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
#include "textio/number_reader.hpp"

namespace realdata_test {
namespace {

using testing_support::RunResult;
using testing_support::TempDir;

struct Collection {
  const char* name;
  int rows;
  int cols;
};

// examples/*.dat: great-ape skulls and rat skulls (8 landmarks), mouse vertebrae (6 landmarks);
// and the first 28 ape skulls, as many specimens as variables.
constexpr Collection kCollections[] = {
    {"apes", 167, 28}, {"rats", 144, 28}, {"mice", 76, 15}, {"apes28", 28, 28}};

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

// The first `rows` lines of an example, in a folder that lasts as long as the tests.
std::string subset_of(const std::string& example, int rows) {
  static const TempDir folder;
  const std::string name = example + "-first-" + std::to_string(rows) + ".dat";
  if (!folder.exists(name)) {
    std::ifstream in(std::string(SIZEPCA_SOURCE_DIR) + "/examples/" + example + ".dat");
    std::string text, line;
    for (int r = 0; r < rows && std::getline(in, line); ++r) text += line + "\n";
    folder.write(name, text);
  }
  return (folder / name).string();
}

std::string data_path(const Collection& data) {
  if (std::string_view(data.name) == "apes28") return subset_of("apes", 28);
  return std::string(SIZEPCA_SOURCE_DIR) + "/examples/" + data.name + ".dat";
}

// The report to a file, no correlation matrix printed or saved, no scores file, C at every
// pause (after components 4 to K - 1, in the results and again in the scores). At K = C the
// size-free data, unscaled, saved to sizefree.txt, with C at the pause after each variable from
// the fourth on.
std::string answers(const Case& c) {
  std::ostringstream out;
  out << "C\nF\nreport.txt\n" << data_path(c.data) << '\n' << c.data.rows << '\n';
  out << c.data.cols << "\nN\nN\n" << c.K << "\nN\n";
  for (int pause = 0; pause < 2 * std::max(0, c.K - 4); ++pause) out << "C\n";
  if (c.K >= c.data.cols) {
    out << "Y\nY\nN\nsizefree.txt\n";
    for (int pause = 0; pause < c.data.cols - 3; ++pause) out << "C\n";
  }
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

std::string refined_line(int k) {
  return "ROOT " + textio::free_format(static_cast<float>(k)) +
         "REFINED IN DOUBLE PRECISION AFTER THE ITERATION STALLED";
}

std::string found_again_line(int k) {
  return "ROOT " + textio::free_format(static_cast<float>(k)) +
         "FOUND AGAIN ORTHOGONAL TO THE EARLIER ROOTS";
}

std::string refined_lines(const std::vector<int>& roots, std::string_view line_end) {
  std::string text;
  for (const int k : roots) text += refined_line(k) + std::string(line_end);
  return text;
}

std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The report's lines on how roots were found, in their order.
std::vector<std::string> root_lines(const std::string& report) {
  std::vector<std::string> lines;
  for (std::string line : lines_of(report)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("ROOT")) lines.push_back(line);
  }
  return lines;
}

// The first root found again (or found directly), or 0 when none was.
int first_root_found_otherwise(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    std::istringstream words(line);
    std::string word;
    int k = 0;
    words >> word >> k;
    if (line.find("FOUND") != std::string::npos) return k;
  }
  return 0;
}

// The largest |cosine| between two printed eigenvectors of components first..last.
double largest_cosine(const Printed& printed, int first, int last) {
  double largest = 0;
  for (int k = first; k <= last; ++k) {
    for (int l = first; l < k; ++l) {
      const auto& a = printed.vector[static_cast<std::size_t>(k)];
      const auto& b = printed.vector[static_cast<std::size_t>(l)];
      double ab = 0, aa = 0, bb = 0;
      for (std::size_t i = 0; i < a.size(); ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
      }
      largest = std::max(largest, std::fabs(ab) / std::sqrt(aa * bb));
    }
  }
  return largest;
}

// Each row of the run's standardized logs Z less its mean over the variables.
Rows row_centred(Rows z) {
  for (auto& row : z) {
    double mean = 0;
    for (double v : row) mean += v / double(row.size());
    for (double& v : row) v -= mean;
  }
  return z;
}

// What the size-free data stand for, from the run's standardized logs Z: the rows less their
// mean (Z less its size projection); for GENCOMP that projected on components 2 to C, which
// span every direction but the working matrix's eigenvector of smallest magnitude.
Rows size_free_expected(const Rows& z, const Rows& matrix, bool projected) {
  Rows y = row_centred(z);
  if (projected) return y;
  const std::vector<Eigenpair> pairs = testing_support::eigenpairs(matrix);
  const std::vector<double>& w = pairs.back().vector;
  for (auto& row : y) {
    double along = 0;
    for (std::size_t j = 0; j < row.size(); ++j) along += row[j] * w[j];
    for (std::size_t j = 0; j < row.size(); ++j) row[j] -= along * w[j];
  }
  return y;
}

// The method's own rebuild, in double from the printed components 2 to C: each observation's
// scores on them (of Z, or for GENCOMP of its row-centred values) summed back by the same
// vectors. Where the components are not quite orthonormal this differs from the projection.
Rows rebuilt_from_printed(const Rows& z, const Printed& printed, bool projected) {
  const Rows shape = projected ? z : row_centred(z);
  Rows y(shape.size(), std::vector<double>(shape.front().size(), 0));
  for (std::size_t i = 0; i < shape.size(); ++i) {
    for (std::size_t l = 2; l < printed.vector.size(); ++l) {
      const std::vector<double>& v = printed.vector[l];
      double score = 0;
      for (std::size_t m = 0; m < v.size(); ++m) score += shape[i][m] * v[m];
      for (std::size_t j = 0; j < v.size(); ++j) y[i][j] += score * v[j];
    }
  }
  return y;
}

class RealData : public ::testing::TestWithParam<Case> {};

TEST_P(RealData, EveryRootFoundAndRight) {
  const Case& c = GetParam();
  const bool projected = std::string_view(c.program) == "shapepc";
  Rows z;
  const Rows matrix = eigenanalysis_matrix(
      data_path(c.data), c.data.rows, c.data.cols,
      projected ? analysis::SizeRemoval::projection : analysis::SizeRemoval::deflation, &z);
  const std::vector<int> stalled = stalled_roots(matrix, c.K);

  TempDir dir;
  const RunResult run = testing_support::run_program(c.program, answers(c), dir.path());
  ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() -
                                                std::min<std::size_t>(run.output.size(), 2000));
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(count(run.output, "ROOT NOT CONVERGING"), 0u);
  const std::string report = dir.read("report.txt");

  // The lines on how roots were found come right after the scores question on the console and
  // right before the results header in both. Up to the first root found again, the roots are
  // those of the plain iteration, with a line for each one that stalled.
  const std::vector<std::string> lines = root_lines(report);
  const int again = first_root_found_otherwise(lines);
  std::vector<int> expected_stalled;
  for (const int k : stalled) {
    if (again == 0 || k <= again) expected_stalled.push_back(k);
  }
  std::vector<std::string> expected_lines;
  for (const int k : expected_stalled) expected_lines.push_back(refined_line(k));
  if (again != 0) expected_lines.push_back(found_again_line(again));
  ASSERT_GE(lines.size(), expected_lines.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(),
                                     lines.begin() + static_cast<long>(expected_lines.size())),
            expected_lines)
      << "refined roots expected: " << refined_lines(expected_stalled, " ");
  std::string block;
  for (const std::string& line : lines) block += line + "\n";
  EXPECT_NE(run.output.find("DO YOU WANT TO SAVE THE COMPONENT SCORES IN A FILE?\nTYPE Y OR N...? "
                            "\n" +
                            block + "\n\nPRINCIPAL COMPONENT ANALYSIS RESULTS:\n"),
            std::string::npos);
  std::string report_block;
  for (const std::string& line : lines) report_block += line + "\r\n";
  EXPECT_NE(report.find(report_block +
                        "         \r\n         \r\nPRINCIPAL COMPONENT ANALYSIS RESULTS:\r\n"),
            std::string::npos);
  if (c.K < c.data.cols) {
    EXPECT_EQ(again, 0) << "no root repeats another at K = 10";
  }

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
  // Every pair of eigenvectors is orthogonal: for GENCOMP those after size, which are not
  // orthogonal to the size vector.
  EXPECT_LE(largest_cosine(printed, projected ? 1 : 2, c.K), 1e-3);

  if (c.K < c.data.cols) return;
  // The size-free data, taken back through exp(y) - 1, are the method's rebuild from its own
  // components up to single-precision rounding (about 1e-6; the printed vectors' six decimals
  // add up to 1e-5), and what they stand for up to the components' departure from orthonormal.
  const Rows expected = size_free_expected(z, matrix, projected);
  const Rows rebuilt = rebuilt_from_printed(z, printed, projected);
  auto reader = textio::NumberReader::from_text(dir.read("sizefree.txt"));
  double worst = 0, worst_rebuild = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    for (std::size_t j = 0; j < expected[i].size(); ++j) {
      const double y = std::log1p(double(reader.next()));
      worst = std::max(worst, std::fabs(y - expected[i][j]));
      worst_rebuild = std::max(worst_rebuild, std::fabs(y - rebuilt[i][j]));
    }
  }
  EXPECT_LE(worst_rebuild, 2e-5);
  // Small roots (1e-4 of the trace) that converged in single precision keep cosines of up to
  // 8e-5 with earlier roots (below the test for a repeated root), the residue of the
  // single-precision deflation; rebuilding from all components moves a value by up to 2e-4.
  EXPECT_LE(worst, 5e-4);
}

INSTANTIATE_TEST_SUITE_P(Collections, RealData, ::testing::ValuesIn(cases()), [](const auto& test) {
  return std::string(test.param.data.name) + "_" + test.param.program + "_K" +
         std::to_string(test.param.K);
});

}  // namespace
}  // namespace realdata_test
