// What the iteration reads and writes: the matrix of the eigenanalysis, the roots found in it,
// and its scratch.
#pragma once

#include "analysis/run.hpp"

namespace analysis {

struct Eigenanalysis {
  Matrix& a;            // deflated by each root as it is completed
  Matrix& vectors;      // column k: root k's vector; column 1 (size) is set before
  Vector& eigenvalues;  // E(k); E(1) is set before
  Matrix& laid_out;     // A laid out in blocks of rows for the products
  Vector& trial;        // X
  Vector& image;        // Y = AX
};

// The roots wanted: components 1 to `roots` of a C x C matrix; root 1 is deflated for general
// components only (the size projection has removed its direction already).
struct IterationPlan {
  int cols = 0;
  int roots = 1;
  bool deflate_root_one = false;
};

}  // namespace analysis
