// Component scores: every observation projected onto every component, printed and saved.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "analysis/channels.hpp"
#include "analysis/run.hpp"

namespace analysis {

// The texts of the scores confirmation that differ between the two programs.
struct ScoresWording {
  int confirmation_spacer;                // blanks of the report's line before the confirmation
  std::array<std::string_view, 3> notes;  // the notes after it, on the console and in the report
};

// Zeros in the working matrix, where the scores are formed.
void clear_scores(Run& run);

// The component scores in the working matrix, which holds zeros (row-centred shape scores for
// general components). The scores on columns of V beyond the last component found stay zero.
void compute_scores(Run& run);

// "COMPONENT SCORES:" on both channels.
void print_scores_heading(const Channels& out);

// Each component's scores, until component K or until the user quits at a pause (`keep_going`
// false) from the fourth on.
void print_scores(const Channels& out, const Run& run, const std::function<bool()>& keep_going);

// The confirmation on both channels, then every score to the scores file.
void save_scores(const Channels& out, const Run& run, std::string_view file_name,
                 const ScoresWording& wording);

}  // namespace analysis
