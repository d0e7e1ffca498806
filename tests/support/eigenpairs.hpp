// An independent symmetric eigensolver for the tests: LAPACK's dsyev in double precision.
#pragma once

#include <vector>

namespace testing_support {

struct Eigenpair {
  double value;
  std::vector<double> vector;  // unit length, first element positive
};

// The eigenpairs of the symmetric matrix `m` (given by rows), largest magnitude first.
std::vector<Eigenpair> eigenpairs(const std::vector<std::vector<double>>& m);

}  // namespace testing_support
