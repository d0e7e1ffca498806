// An analysis run from the output routing on: the stages in their order, on one set of storage.
#include "analysis/analyse.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/component_scores.hpp"
#include "analysis/correlation.hpp"
#include "analysis/data_input.hpp"
#include "analysis/iter.hpp"
#include "analysis/results_report.hpp"
#include "analysis/size_component.hpp"
#include "analysis/size_free.hpp"
#include "analysis/standardize.hpp"
#include "analysis/taken_logs.hpp"
#include "numeric/parallel.hpp"
#include "textio/files.hpp"

namespace analysis {

namespace {

// Eigenvalues, percentages, vectors and loadings of components 1 to `found.roots`, as reported.
void keep_results(const Results& r, ValuesResult& found) {
  // The vectors are sized by `found.roots`, not by the number of variables, so a run on 8
  // variables with 3 components keeps 3 eigenvalues and 24 loadings.
  const auto cols = static_cast<std::size_t>(found.cols);
  const auto count = static_cast<std::size_t>(found.roots);
  found.eigenvalues.resize(count);
  found.percent.resize(count);
  found.cumulative.resize(count);
  found.vectors.resize(count * cols);
  found.loadings.resize(count * cols);
  for (int k = 1; k <= found.roots; ++k) {
    const auto at = static_cast<std::size_t>(k - 1);
    found.eigenvalues[at] = r.eigenvalues.at(k);
    found.percent[at] = r.percent.at(k);
    found.cumulative[at] = r.cumulative.at(k);
    for (int i = 1; i <= found.cols; ++i) {
      // The matrices count from 1 and keep a component in a column, while the result counts from 0
      // and keeps the components one after another. With 3 variables, variable 1 of component 2
      // goes to element 1 * 3 + 0 = 3.
      const std::size_t element = at * cols + static_cast<std::size_t>(i - 1);
      found.vectors[element] = r.vectors.at(i, k);
      found.loadings[element] = r.loadings.at(i, k);
    }
  }
}

// Columns 1 to `cols` of rows 1 to R, row after row.
std::vector<float> rows_of(const Matrix& m, int rows, int cols) {
  std::vector<float> values;
  values.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  // Element 0 of a matrix row is not part of the data, so the range starts at + 1, and it ends one
  // past column `cols`.
  for (int i = 1; i <= rows; ++i) values.insert(values.end(), m.row(i) + 1, m.row(i) + cols + 1);
  return values;
}

}  // namespace

void analyse(const Method& method, Dialogue& dialogue, ValuesResult& found) {
  const auto enter = [&](std::string_view stage) {
    // The stage is recorded before the work starts, so when a stage throws, `found.stage` still
    // names it for the caller.
    found.stage = stage;
    dialogue.progress(stage, 0, 0);
  };
  const auto keep_going = [&] { return dialogue.keep_going(); };

  enter("reading");
  // Routing comes before `channels()`, because the report file has to be open when a channel on it
  // is taken.
  dialogue.route_output();
  const Channels out = dialogue.channels();
  out.spacer(3);
  out.spacer(3);
  out.console.line();
  out.console.line();
  method.write_report_header(out);

  const std::string data_file = dialogue.open_data_file();
  const float typed_rows = dialogue.ask_rows();
  const float typed_cols = dialogue.ask_cols();
  report_source(out, data_file, typed_rows, typed_cols);
  const Dimensions dims = dimensions_of(typed_rows, typed_cols);
  // One set of storage serves the whole run under changing names. `s.data` holds the values, their
  // logs, the z-scores and finally the rebuilt data; `s.work` holds the correlations, then the
  // loadings, then the scores. Each use overwrites the one before, so a stage moved out of order
  // would read the wrong contents.
  Storage s = allocate_storage(dims, method.size_removal);
  found.rows = dims.rows;
  found.cols = dims.cols;
  // Both factors are widened before the multiplication, since the product can pass the range of an
  // int: 70000 by 70000 is 4900000000.
  dialogue.start_reading(static_cast<std::uint64_t>(dims.rows) *
                         static_cast<std::uint64_t>(dims.cols));
  const SelectedRows* taken = dialogue.taken_rows();
  found.values_raised = taken != nullptr ? gather_logs(*taken, s.data, dims)
                                         : read_values(out, s.data, dims, dialogue);
  dialogue.close_data_file();
  dialogue.note_data_file(out, data_file, dims);
  Matrix& logs = s.data;
  // Rows from `gather_logs` are logs already, so taking logs again here would transform them
  // twice.
  if (taken == nullptr) take_logs(logs, dims);

  enter("correlation");
  const CorrelationOutput correlation = dialogue.ask_correlation_output();
  Matrix& z = logs;
  // The logs become z-scores in place, and the raw means and deviations filled in here are needed
  // again by `back_transform` at the end.
  standardize(z, s.raw_mean, s.raw_sd, dims, taken);
  Matrix& correlations = s.work;
  form_correlations(z, correlations, s.scratch, dims, numeric::thread_count());
  if (correlation.printing) print_correlations(out, correlations, dims.cols);
  if (correlation.file_name) {
    const SavedFile file{*correlation.file_name, textio::output_file(kCorrelationFile)};
    save_correlations(out, correlations, dims.cols, file);
  }

  const ComponentCount k = component_count_of(dialogue.ask_component_count(typed_cols), dims);
  found.roots = std::min(k.roots, dims.cols);
  // This has to follow the saving of the correlations, because the console's version of the
  // question closes that file.
  const std::optional<std::string> scores_file = dialogue.ask_scores_file();

  enter("size component");
  set_size_component(correlations, s.vectors, s.eigenvalues, s.scratch, s.root_values, dims);
  Matrix& a = correlations;  // the matrix of the eigenanalysis from here on
  if (method.size_removal == SizeRemoval::projection)
    project_out_size(a, s.projection, s.product, dims);

  enter("iteration");
  found.notes.assign(static_cast<std::size_t>(found.roots), RootNotes{});
  const Eigenanalysis eigen{a, s.vectors, s.eigenvalues, s.scratch, s.trial, s.image};
  const IterationPlan plan{dims.cols, k.roots, method.size_removal == SizeRemoval::deflation};
  const auto root_started = [&](int root) { dialogue.progress("iteration", root, k.roots); };
  if (!iterate_roots(eigen, plan, out, found.notes, root_started)) {
    // The return comes before `keep_results`, so a stopped run leaves no eigenvalues or loadings
    // in `found`, only the stop text, the stage and the notes.
    found.stopped = "ROOT NOT CONVERGING";
    return;
  }

  enter("results");
  // The signs are noted before `complete_eigenvalues` replaces non-positive values with 1.0E-8. An
  // eigenvalue of -0.002 would pass as positive afterwards.
  for (int root = 1; root <= found.roots; ++root) {
    found.notes[static_cast<std::size_t>(root - 1)].not_positive = s.eigenvalues.at(root) <= 0;
  }
  complete_eigenvalues({s.eigenvalues, s.root_values, s.percent, s.cumulative}, dims, k);
  Matrix& loadings = s.work;
  form_loadings(s.vectors, s.root_values, s.scratch, loadings, dims.cols);
  const Results results{s.vectors, loadings, s.eigenvalues, s.percent, s.cumulative};
  // The loadings are copied out now because the scores are about to take over the same matrix.
  keep_results(results, found);
  print_results(out, results, dims, k, keep_going);

  Matrix& scores = s.work;
  if (dialogue.scores_wanted()) {
    enter("scores");
    // `compute_scores` adds to what the matrix holds, so the loadings left in it must be zeroed
    // first.
    clear_scores(scores, dims);
    print_scores_heading(out);
    compute_scores(z, s.vectors, scores, dims, method.size_removal);
    // `found` keeps the scores of the reported components only, whereas `save_scores` writes all
    // the columns.
    found.scores = rows_of(scores, dims.rows, found.roots);
    print_scores(out, scores, dims, k, keep_going);
    if (scores_file) {
      const SavedFile file{*scores_file, textio::output_file(kScoresFile)};
      save_scores(out, scores, dims, file, method.scores);
    }
  }

  enter("size-free data");
  out.console.line();
  // The rebuild sums over components 2 to C, so it is offered only when all of them were
  // extracted.
  if (!k.all) return;
  const std::optional<SizeFreeChoice> size_free = dialogue.ask_size_free(method.scaling_prompt);
  if (!size_free) return;
  // The z-scores are given up here: the rebuild needs only the scores and vectors, and writes over
  // them.
  Matrix& rebuilt = s.data;
  rebuild_without_size(scores, s.vectors, s.scratch, rebuilt, dims);
  back_transform(rebuilt, s.raw_mean, s.raw_sd, dims, size_free->scaled);
  found.size_free = rows_of(rebuilt, dims.rows, dims.cols);
  print_size_free(out, rebuilt, dims, size_free->scaled, keep_going);
  if (size_free->file_name) {
    const SavedFile file{*size_free->file_name, textio::output_file(kSizeFreeFile)};
    save_size_free(out, rebuilt, dims, file, size_free->scaled);
  }
}

void analyse_at_console(const Method& method) {
  ConsoleDialogue dialogue;
  // The results gathered here are dropped when the run ends; at the console the printed and saved
  // output is what remains.
  ValuesResult found;
  analyse(method, dialogue, found);
}

}  // namespace analysis
