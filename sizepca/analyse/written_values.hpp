// Values as a matrix text file of the programs holds them: each one written in the free number
// format (seven significant digits) and read back by the reading rule, without the file.
#pragma once

#include <cstddef>
#include <vector>

namespace sizepca {

// The float that the reading rule reads back from `value` in the free number format.
float as_written(float value);

// The first `kept` of each row of `stride` values, as written; `rows` rows.
std::vector<float> as_written(const std::vector<float>& values, std::size_t rows,
                              std::size_t stride, std::size_t kept);

}  // namespace sizepca
