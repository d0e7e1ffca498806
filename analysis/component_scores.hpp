// Component scores: every observation projected onto every component, printed and saved.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/run.hpp"

namespace analysis {

// The texts of the scores confirmation that differ between the two programs.
struct ScoresWording {
  int confirmation_spacer;                // blanks of the report's line before the confirmation
  std::array<std::string_view, 3> notes;  // the notes after it, on the console and in the report
};

// Computes and prints the component scores, and saves them in `scores_file` when it is open.
void score_components(Run& run, const std::optional<std::string>& scores_file,
                      const ScoresWording& wording);

// The component scores in the working matrix, which holds zeros (row-centred shape scores for
// general components). The scores on columns of V beyond the last component found stay zero.
void compute_scores(Run& run);

}  // namespace analysis
