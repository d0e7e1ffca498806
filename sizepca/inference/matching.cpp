// Matching a replicate's components to the original's.
#include "sizepca/inference/matching.hpp"

#include <cmath>
#include <limits>

#include "sizepca/inference/assignment.hpp"

namespace sizepca::inference {

// Pairs the components of two analyses by the cosines of their vectors, and puts the second
// analysis's results into the order of the first. match_components fills a square table of
// cosines, lets best_assignment choose the pairs, and records an index and a sign for each
// component. The two reordering functions then apply that Match to single values or to whole
// vectors.
double cosine(const float* a, const float* b, int columns) {
  double dot = 0, aa = 0, bb = 0;
  for (int i = 0; i < columns; ++i) {
    dot += static_cast<double>(a[i]) * b[i];
    aa += static_cast<double>(a[i]) * a[i];
    bb += static_cast<double>(b[i]) * b[i];
  }
  // Squares of floats do not underflow in double, so a sum is zero only when every element is.
  if (aa == 0 || bb == 0) return std::numeric_limits<double>::quiet_NaN();
  return dot / std::sqrt(aa * bb);
}

Match match_components(const std::vector<float>& original, const std::vector<float>& replicate,
                       int columns, int components) {
  Match match;
  // These defaults are already the final answer for component 1, and for the whole match when
  // there is no other component.
  match.component.assign(static_cast<std::size_t>(components), 0);
  match.sign.assign(static_cast<std::size_t>(components), 1);
  const int shape = components - 1;
  if (shape <= 0) return match;
  const auto width = static_cast<std::size_t>(columns);
  // gains[i][j]: |cos| of original shape component i with replicate shape component j.
  std::vector<double> cosines(static_cast<std::size_t>(shape) * shape);
  // The signed cosines are kept apart from the gains because the reflection is read from them
  // after the pairing.
  std::vector<double> gains(cosines.size());
  for (int i = 0; i < shape; ++i) {
    for (int j = 0; j < shape; ++j) {
      const double c =
          cosine(original.data() + (i + 1) * width, replicate.data() + (j + 1) * width, columns);
      const std::size_t at = static_cast<std::size_t>(i) * shape + j;
      cosines[at] = c;
      // A zero vector's NaN counts as no gain, so the assignment compares finite numbers only.
      gains[at] = std::isfinite(c) ? std::abs(c) : 0.0;
    }
  }
  const std::vector<int> assigned = best_assignment(gains, shape);
  for (int i = 0; i < shape; ++i) {
    const int j = assigned[static_cast<std::size_t>(i)];
    // Both indices shift by one past component 1: assigned = {1, 0} gives component = {0, 2, 1}.
    match.component[static_cast<std::size_t>(i) + 1] = j + 1;
    // A NaN cosine fails the test and leaves the vector unreflected.
    match.sign[static_cast<std::size_t>(i) + 1] =
        cosines[static_cast<std::size_t>(i) * shape + j] < 0 ? -1 : 1;
  }
  return match;
}

std::vector<float> in_original_order(const std::vector<float>& values, const Match& match) {
  std::vector<float> out(match.component.size());
  for (std::size_t k = 0; k < out.size(); ++k) {
    out[k] = values[static_cast<std::size_t>(match.component[k])];
  }
  return out;
}

std::vector<float> vectors_in_original_order(const std::vector<float>& vectors, const Match& match,
                                             int columns) {
  const auto width = static_cast<std::size_t>(columns);
  std::vector<float> out(match.component.size() * width);
  for (std::size_t k = 0; k < match.component.size(); ++k) {
    const float* from = vectors.data() + static_cast<std::size_t>(match.component[k]) * width;
    const float sign = static_cast<float>(match.sign[k]);
    for (std::size_t i = 0; i < width; ++i) out[k * width + i] = sign * from[i];
  }
  return out;
}

}  // namespace sizepca::inference
