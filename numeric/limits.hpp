// The most rows or columns a run can have: its matrices are dimensioned with a subscript bound
// below 32767, which the programs' data files and the companion's tables and reports share.
#pragma once

namespace numeric {

inline constexpr int kMostPerDimension = 32766;

}  // namespace numeric
