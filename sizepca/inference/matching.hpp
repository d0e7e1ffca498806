// Matching a replicate's components to the original's: components 2..K one to one by the
// largest total |cosine|, each reflected to point the way of its original.
#pragma once

#include <vector>

namespace sizepca::inference {

// Vectors held as the analysis gives them: component k (from 0) at [k * C, (k + 1) * C).
struct Match {
  std::vector<int> component;  // [k]: the replicate's component matched to original component k
  std::vector<int> sign;       // [k]: +1 or -1, the reflection that makes the dot product positive
};

// The cosine of two vectors of `columns` elements, in double (the vectors need not be unit);
// NaN when either is zero.
double cosine(const float* a, const float* b, int columns);

// Component 1 (isometric size, the same vector in every run) is matched to itself unreflected.
Match match_components(const std::vector<float>& original, const std::vector<float>& replicate,
                       int columns, int components);

// The replicate's values of one quantity in the original's component order: matched[k] =
// values[match.component[k]], per component (eigenvalues, percents).
std::vector<float> in_original_order(const std::vector<float>& values, const Match& match);

// The same for vectors (eigenvectors, loadings), each reflected by its sign.
std::vector<float> vectors_in_original_order(const std::vector<float>& vectors, const Match& match,
                                             int columns);

}  // namespace sizepca::inference
