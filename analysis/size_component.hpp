// The isometric size component, and the projection that removes its direction.
#pragma once

#include "analysis/run.hpp"

namespace analysis {

// Sets column 1 of `vectors` to the isometric size vector u = 1/√C and eigenvalue 1 to u'Au,
// `a` being the correlation matrix; `b` (uA) and `y` (its column sums) are its scratch.
void set_size_component(const Matrix& a, Matrix& vectors, Vector& eigenvalues, Matrix& b, Vector& y,
                        const Dimensions& dims);

// Replaces the correlation matrix `a` by QAQ, Q = I - uu', so the size direction is gone; `q`
// receives Q and `w` the product AQ.
void project_out_size(Matrix& a, Matrix& q, Matrix& w, const Dimensions& dims);

}  // namespace analysis
