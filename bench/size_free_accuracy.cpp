// Where the size-free data's error comes from, part by part, on a data file at K = C: each part is
// the largest change per value (in the standardized log scale) between two steps of the chain
// from the program's printed values back to what they stand for, computed in double from the
// run's own standardized logs.
//
//   size_free_accuracy shapepc|gencomp DATA R C
#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/run.hpp"
#include "analysis/size_free.hpp"
#include "analysis/values_analysis.hpp"
#include "tests/e2e/realdata/eigenanalysis_matrix.hpp"
#include "tests/support/eigenpairs.hpp"
#include "textio/files.hpp"
#include "textio/number_format.hpp"

namespace {

using realdata_test::Rows;

std::vector<float> read_values(const std::string& path, int rows, int cols) {
  std::vector<float> values;
  textio::open_input(analysis::kDataFile, path);
  for (int n = 0; n < rows * cols; ++n) values.push_back(textio::read_number(analysis::kDataFile));
  textio::close_file(analysis::kDataFile);
  return values;
}

// The largest |a - b| over every value.
double largest_gap(const Rows& a, const Rows& b) {
  double gap = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < a[i].size(); ++j) gap = std::max(gap, std::fabs(a[i][j] - b[i][j]));
  }
  return gap;
}

// z less (z . w) w for every row z.
Rows less_along(Rows z, const Eigen::VectorXd& w) {
  for (auto& row : z) {
    double along = 0;
    for (std::size_t j = 0; j < row.size(); ++j) along += row[j] * w(long(j));
    for (std::size_t j = 0; j < row.size(); ++j) row[j] -= along * w(long(j));
  }
  return z;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: size_free_accuracy shapepc|gencomp DATA R C\n");
    return 2;
  }
  const bool projected = std::string_view(argv[1]) == "shapepc";
  const std::string data = argv[2];
  const int rows = std::atoi(argv[3]), cols = std::atoi(argv[4]);
  const auto R = std::size_t(rows), C = std::size_t(cols);

  Rows z;
  const Rows matrix = realdata_test::eigenanalysis_matrix(
      data, rows, cols,
      projected ? analysis::SizeRemoval::projection : analysis::SizeRemoval::deflation, &z);
  const std::vector<float> values = read_values(data, rows, cols);
  analysis::ValuesRequest request{.size_removal = projected ? analysis::SizeRemoval::projection
                                                            : analysis::SizeRemoval::deflation,
                                  .rows = rows,
                                  .cols = cols,
                                  .components = cols,
                                  .values = values.data(),
                                  .size_free = true,
                                  .scores = true};
  const analysis::ValuesResult run = analysis::analyse_values(request);
  if (!run.stopped.empty()) {
    std::fprintf(stderr, "stopped: %s at %s\n", run.stopped.c_str(), run.stage.c_str());
    return 1;
  }

  // The values the scores are formed from: for general components the row-centred logs.
  Rows shape = z;
  if (!projected) {
    for (auto& row : shape) {
      double mean = 0;
      for (double v : row) mean += v / double(C);
      for (double& v : row) v -= mean;
    }
  }
  Eigen::MatrixXd v(cols, cols);
  for (int k = 0; k < cols; ++k) {
    for (int i = 0; i < cols; ++i) v(i, k) = run.vectors[std::size_t(k) * C + std::size_t(i)];
  }
  // 1. The values as printed, taken back through log(1 + y): the file's free number format, and
  // the values as stored before it.
  Rows printed(R, std::vector<double>(C)), stored(R, std::vector<double>(C));
  for (std::size_t i = 0; i < R; ++i) {
    for (std::size_t j = 0; j < C; ++j) {
      const float y = run.size_free[i * C + j];
      printed[i][j] = std::log1p(std::strtod(textio::free_format(y).c_str(), nullptr));
      stored[i][j] = std::log1p(double(y));
    }
  }
  // 2. The rebuild before the back-transform, in single precision as the program does it.
  const analysis::Dimensions dims =
      analysis::dimensions_of(static_cast<float>(rows), static_cast<float>(cols));
  const float r = dims.typed_rows, c = dims.typed_cols;
  numeric::Matrix s(r, c), vm(c, c), by_component(c, c), y(r, c);
  for (int i = 1; i <= rows; ++i) {
    for (int k = 1; k <= cols; ++k)
      s.at(i, k) = run.scores[std::size_t(i - 1) * C + std::size_t(k - 1)];
  }
  for (int i = 1; i <= cols; ++i) {
    for (int k = 1; k <= cols; ++k) vm.at(i, k) = float(v(i - 1, k - 1));
  }
  analysis::rebuild_without_size(s, vm, by_component, y, dims);
  Rows rebuilt(R, std::vector<double>(C));
  for (std::size_t i = 0; i < R; ++i) {
    for (std::size_t j = 0; j < C; ++j) rebuilt[i][j] = y.at(int(i) + 1, int(j) + 1);
  }
  // 3. The same sums in double from the program's scores; 4. from the scores in double.
  Rows from_scores(R, std::vector<double>(C, 0)), from_exact_scores(R, std::vector<double>(C, 0));
  for (std::size_t i = 0; i < R; ++i) {
    for (int l = 1; l < cols; ++l) {
      double exact = 0;
      for (std::size_t m = 0; m < C; ++m) exact += shape[i][m] * v(long(m), l);
      const double single = run.scores[i * C + std::size_t(l)];
      for (std::size_t j = 0; j < C; ++j) {
        from_scores[i][j] += single * v(long(j), l);
        from_exact_scores[i][j] += exact * v(long(j), l);
      }
    }
  }
  // 5. The exact projection on the span of the run's components 2 to C: the row values less
  // their part along the one direction orthogonal to all of them.
  const Eigen::MatrixXd later = v.rightCols(cols - 1);
  Eigen::JacobiSVD<Eigen::MatrixXd> svd(later, Eigen::ComputeFullU);
  const Eigen::VectorXd own_left_out = svd.matrixU().col(cols - 1);
  const Rows own_projection = less_along(shape, own_left_out);
  // 6. The reference of the end-to-end check: the row-centred logs, for general components less
  // their part along the working matrix's eigenvector of smallest magnitude.
  Eigen::VectorXd reference_left_out = Eigen::VectorXd::Constant(cols, 1 / std::sqrt(double(C)));
  if (!projected) {
    const std::vector<testing_support::Eigenpair> pairs = testing_support::eigenpairs(matrix);
    for (int i = 0; i < cols; ++i) reference_left_out(i) = pairs.back().vector[std::size_t(i)];
  }
  Rows centred = z;
  for (auto& row : centred) {
    double mean = 0;
    for (double x : row) mean += x / double(C);
    for (double& x : row) x -= mean;
  }
  const Rows reference = projected ? centred : less_along(centred, reference_left_out);

  // How far the run's components are from orthonormal.
  double cosine = 0, length = 0;
  for (int k = 1; k < cols; ++k) {
    length = std::max(length, std::fabs(v.col(k).norm() - 1));
    for (int l = 1; l < k; ++l) cosine = std::max(cosine, std::fabs(v.col(k).dot(v.col(l))));
  }
  double along_size = 0;
  for (int k = 1; k < cols && projected; ++k)
    along_size = std::max(along_size, std::fabs(v.col(k).dot(v.col(0))));
  const double left_out_gap = std::min((own_left_out - reference_left_out).norm(),
                                       (own_left_out + reference_left_out).norm());

  std::printf("%s %s %dx%d\n", argv[1], data.c_str(), rows, cols);
  std::printf("  components 2..C: largest |cosine| %.2e, largest |length - 1| %.2e", cosine,
              length);
  if (projected) std::printf(", largest |cosine| with size %.2e", along_size);
  std::printf("\n  direction left out: own against reference %.2e\n", left_out_gap);
  std::printf("  total, printed against reference       %.3e\n", largest_gap(printed, reference));
  std::printf("  free number format (file)              %.3e\n", largest_gap(printed, stored));
  std::printf("  back-transform and its rounding        %.3e\n", largest_gap(stored, rebuilt));
  std::printf("  rebuild's single-precision sums        %.3e\n", largest_gap(rebuilt, from_scores));
  std::printf("  scores' single-precision sums          %.3e\n",
              largest_gap(from_scores, from_exact_scores));
  std::printf("  components not orthonormal             %.3e\n",
              largest_gap(from_exact_scores, own_projection));
  std::printf("  reference's direction left out         %.3e\n",
              largest_gap(own_projection, reference));
  std::printf("  printed against own projection         %.3e\n",
              largest_gap(printed, own_projection));
  // The rebuild in double from the components as the transcript prints them (six decimals).
  Rows from_printed(R, std::vector<double>(C, 0));
  for (std::size_t i = 0; i < R; ++i) {
    for (int l = 1; l < cols; ++l) {
      double score = 0;
      for (std::size_t m = 0; m < C; ++m)
        score += shape[i][m] * std::round(v(long(m), l) * 1e6) / 1e6;
      for (std::size_t j = 0; j < C; ++j)
        from_printed[i][j] += score * std::round(v(long(j), l) * 1e6) / 1e6;
    }
  }
  std::printf("  printed against rebuild from 6 decimals %.3e\n",
              largest_gap(printed, from_printed));
  int worst_k = 0, worst_l = 0;
  double worst = 0;
  for (int k = 1; k < cols; ++k) {
    for (int l = 1; l < k; ++l) {
      const double kl = std::fabs(v.col(k).dot(v.col(l)));
      if (kl > worst) {
        worst = kl;
        worst_k = k + 1;
        worst_l = l + 1;
      }
    }
  }
  std::printf("  largest cosine between components %d and %d: eigenvalues %.3e and %.3e\n", worst_k,
              worst_l, double(run.eigenvalues[std::size_t(worst_k - 1)]),
              double(run.eigenvalues[std::size_t(worst_l - 1)]));
  return 0;
}
