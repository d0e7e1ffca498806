// The stages of an analysis run, in the order a run takes them. Each works on the run's storage.
#pragma once

#include "analysis/run.hpp"

namespace analysis {

// Asks for the data file and its dimensions, sizes all storage, reads the values, clamps those
// not above 0.000001 and takes their natural logarithms.
void read_data(Run& run);

// Asks whether to print and save the correlation matrix, standardizes the log values, forms the
// correlation matrix in the working matrix, prints and saves it as asked.
void correlate(Run& run);

// Asks for the number of components (at most C) and whether to save the scores.
void ask_component_count(Run& run);

// Sets component 1 to the isometric size vector with its eigenvalue u'Ru.
void set_size_component(Run& run);
// Replaces the correlation matrix R by QRQ, Q = I - uu', so the size direction is gone.
void project_out_size(Run& run);

// Completes components 1 to K by power iteration with deflation. Returns false after the
// non-convergence stop, when the run is to end.
bool iterate_roots(Run& run);

// Completes the eigenvalues, derives percentages and loadings, and prints the results.
void report_results(Run& run);

// Computes, prints and saves the component scores.
void score_components(Run& run);

// Offers the data without the size component when every component was extracted.
void remove_size(Run& run);

// The stages from the data file to the end of the run, in order, for either method.
void analyse(const Method& method);

}  // namespace analysis
