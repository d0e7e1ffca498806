// The results report: eigenvalues, percentages of variance, eigenvectors, loadings and shares.
#pragma once

#include <functional>

#include "analysis/channels.hpp"
#include "analysis/run.hpp"

namespace analysis {

// The eigenvalues, with what is derived from them.
struct Spectrum {
  Vector& eigenvalues;
  Vector& root_values;  // their square roots
  Vector& percent;
  Vector& cumulative;
};

// Non-positive eigenvalues become 1.0E-8; their square roots, percentages (of the total when K is
// at least C, of C otherwise) and running total.
void complete_eigenvalues(const Spectrum& s, const Dimensions& dims, const ComponentCount& k);

// The loadings V√E: `d` receives the diagonal of the square roots, `loadings` the product VD.
void form_loadings(const Matrix& vectors, const Vector& root_values, Matrix& d, Matrix& loadings,
                   int cols);

// What the results show.
struct Results {
  const Matrix& vectors;
  const Matrix& loadings;
  const Vector& eigenvalues;
  const Vector& percent;
  const Vector& cumulative;
};

// The results on both channels: each eigenvalue, and each component's table until the user quits
// the tables at a pause (`keep_going` false) from the fourth on.
void print_results(const Channels& out, const Results& r, const Dimensions& dims,
                   const ComponentCount& k, const std::function<bool()>& keep_going);

}  // namespace analysis
