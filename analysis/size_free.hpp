// Size-free data: the standardized logs rebuilt from components 2 to C, back-transformed.
#pragma once

#include <functional>
#include <string_view>

#include "analysis/channels.hpp"
#include "analysis/run.hpp"

namespace analysis {

// The standardized logs rebuilt from components 2 to C, in the data matrix.
void rebuild_without_size(Run& run);

// e^y - 1, scaled to the raw deviation and mean of each variable when `scaled`.
void back_transform(Run& run, bool scaled);

// The size-free data on both channels, variable by variable, until the user quits at a pause
// (`keep_going` false) from the fourth on.
void print_size_free(const Channels& out, const Run& run, bool scaled,
                     const std::function<bool()>& keep_going);

// The size-free data to the size-free file, then the confirmation on both channels.
void save_size_free(const Channels& out, const Run& run, std::string_view file_name, bool scaled);

}  // namespace analysis
