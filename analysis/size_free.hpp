// Size-free data: the standardized logs rebuilt from components 2 to C, back-transformed.
#pragma once

#include <string_view>

#include "analysis/run.hpp"

namespace analysis {

// Offers the data without the size component when every component was extracted; the scaling
// question ends with `scaling_prompt`.
void remove_size(Run& run, std::string_view scaling_prompt);

// The standardized logs rebuilt from components 2 to C, in the data matrix.
void rebuild_without_size(Run& run);

// e^y - 1, scaled to the raw deviation and mean of each variable when `scaled`.
void back_transform(Run& run, bool scaled);

}  // namespace analysis
