// Size-free data: the standardized logs rebuilt from components 2 to C, back-transformed.
#pragma once

#include <functional>

#include "analysis/channels.hpp"
#include "analysis/matrix_file.hpp"
#include "analysis/run.hpp"

namespace analysis {

// The standardized logs rebuilt from components 2 to C in `y`: the scores by the vectors, which
// `by_component` holds laid out by rows.
void rebuild_without_size(const Matrix& scores, const Matrix& vectors, Matrix& by_component,
                          Matrix& y, const Dimensions& dims);

// e^y - 1, scaled to the raw deviation and mean of each variable when `scaled`.
void back_transform(Matrix& y, const Vector& raw_mean, const Vector& raw_sd, const Dimensions& dims,
                    bool scaled);

// The size-free data on both channels, variable by variable, until the user quits at a pause
// (`keep_going` false) from the fourth on.
void print_size_free(const Channels& out, const Matrix& values, const Dimensions& dims, bool scaled,
                     const std::function<bool()>& keep_going);

// The size-free data to the size-free file, then the confirmation on both channels.
void save_size_free(const Channels& out, const Matrix& values, const Dimensions& dims,
                    const SavedFile& file, bool scaled);

}  // namespace analysis
