// Component scores: every observation projected onto every component, printed and saved.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "analysis/channels.hpp"
#include "analysis/matrix_file.hpp"
#include "analysis/run.hpp"

namespace analysis {

// The texts of the scores confirmation that differ between the two programs.
struct ScoresWording {
  int confirmation_spacer;                // blanks of the report's line before the confirmation
  std::array<std::string_view, 3> notes;  // the notes after it, on the console and in the report
};

// Zeros in rows 1 to R, columns 1 to C of `scores`, where the scores are formed.
void clear_scores(Matrix& scores, const Dimensions& dims);

// The component scores of the z-scores `z` on `vectors`, added into `scores` (which holds
// zeros); general components score shape on the row-centred values, which `z` keeps. The scores
// on columns of V beyond the last component found stay zero.
void compute_scores(Matrix& z, const Matrix& vectors, Matrix& scores, const Dimensions& dims,
                    SizeRemoval size_removal);

// "COMPONENT SCORES:" on both channels.
void print_scores_heading(const Channels& out);

// Each component's scores, until the pages end at K or the user quits at a pause (`keep_going`
// false) from the fourth on.
void print_scores(const Channels& out, const Matrix& scores, const Dimensions& dims,
                  const ComponentCount& k, const std::function<bool()>& keep_going);

// The confirmation on both channels, then every score to the scores file.
void save_scores(const Channels& out, const Matrix& scores, const Dimensions& dims,
                 const SavedFile& file, const ScoresWording& wording);

}  // namespace analysis
