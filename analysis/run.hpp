// The storage of one analysis run, sized once from R and C, and the counts its stages loop over.
#pragma once

#include "numeric/matrix.hpp"

namespace analysis {

using numeric::Matrix;
using numeric::Vector;

// Projection: the size vector is projected out of the correlation matrix (QRQ) and root 1 is not
// deflated. Deflation: the correlation matrix is deflated by root 1 like any other root, and the
// shape scores come from row-centred values.
enum class SizeRemoval { projection, deflation };

// R and C as typed (the statistics divide by them) and as the counts of rows and columns read.
struct Dimensions {
  float typed_rows = 0;
  float typed_cols = 0;
  int rows = 0;
  int cols = 0;
};

// R and C as typed, with their counts.
Dimensions dimensions_of(float typed_rows, float typed_cols);

// K as typed, with what it counts: the roots found (components 1 to `roots`), and the pages of
// the results and the scores: components 1 to `pages`, a pause after the last of them too unless
// the pages end at K.
struct ComponentCount {
  float typed = 0;
  int roots = 1;
  int pages = 0;
  bool ends_at_k = false;
  bool all = false;  // K at least C: percentages of the total, the size-free data offered
};

ComponentCount component_count_of(float typed, const Dimensions& dims);

// Every matrix and vector of one run, taken at once after the memory check. Each holds several
// things in turn; the driver names them by role for each stage.
struct Storage {
  Matrix data;        // R x C: the values, their logs, z-scores (row-centred for general
                      // components' scores), the size-free values
  Matrix work;        // R x C: the correlations, the matrix of the eigenanalysis, the loadings,
                      // the scores
  Matrix vectors;     // C x C: eigenvectors, column k = component k
  Matrix scratch;     // C x C: sums of products, the size component's uA, the matrix laid out by
                      // columns, the loadings' diagonal, the vectors laid out by rows
  Matrix projection;  // C x C: Q = I - uu' (size projection only)
  Matrix product;     // C x C: W = RQ (size projection only)
  Vector trial;       // X of the iteration
  Vector image;       // Y of the iteration
  Vector raw_mean;    // per variable, of the back-transformed values
  Vector raw_sd;
  Vector eigenvalues;  // E
  Vector root_values;  // the size component's column sums of uA, then the square roots of E
  Vector percent;
  Vector cumulative;
};

// All storage of a run from R and C as typed, after checking that it fits in memory.
Storage allocate_storage(const Dimensions& dims, SizeRemoval size_removal);

}  // namespace analysis
