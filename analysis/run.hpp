// The working storage that the stages of one analysis run share, sized once from R and C.
#pragma once

#include "numeric/matrix.hpp"

namespace analysis {

using numeric::Matrix;
using numeric::Vector;

// Projection: the size vector is projected out of the correlation matrix (QRQ) and root 1 is not
// deflated. Deflation: the correlation matrix is deflated by root 1 like any other root, and the
// shape scores come from row-centred values.
enum class SizeRemoval { projection, deflation };

struct Run {
  explicit Run(SizeRemoval how) : size_removal(how) {}

  const SizeRemoval size_removal;

  float R = 0;  // observations (rows)
  float C = 0;  // variables (columns)
  float K = 0;  // components wanted, as typed

  Matrix data;        // the data, then their standardized logs, then the size-free values
  Matrix work;        // correlation matrix, matrix of the eigenanalysis, loadings, scores
  Matrix vectors;     // eigenvectors, column k = component k
  Matrix scratch;     // sums of products, size scratch, transposed copies, loadings' diagonal
  Matrix projection;  // Q = I - uu' (size projection only)
  Matrix product;     // W = RQ (size projection only)

  Vector trial;     // X of the iteration
  Vector image;     // Y of the iteration
  Vector raw_mean;  // per variable, of the back-transformed values
  Vector raw_sd;
  Vector eigenvalues;  // E
  Vector root_values;  // square roots of E; first the size component's scratch y
  Vector percent;
  Vector cumulative;
};

// Dimensions all storage of the run from R and C, after checking that it fits in memory.
void size_storage(Run& run);

}  // namespace analysis
