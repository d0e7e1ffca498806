// The number of components to extract and the scores-file question.
#pragma once

#include <optional>
#include <string>

#include "analysis/run.hpp"

namespace analysis {

// Asks for the number of components K, at most C.
void ask_component_count(Run& run);

// Asks whether to save the component scores; closes the correlation-matrix file, then asks for
// the scores file and opens it unless the answer is "N". Returns the file's name when one is open.
std::optional<std::string> ask_scores_file();

}  // namespace analysis
