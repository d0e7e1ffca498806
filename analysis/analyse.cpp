// An analysis run from the output routing on: the stages in their order, on one set of storage.
#include "analysis/analyse.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/component_scores.hpp"
#include "analysis/correlation.hpp"
#include "analysis/data_input.hpp"
#include "analysis/iter.hpp"
#include "analysis/results_report.hpp"
#include "analysis/size_component.hpp"
#include "analysis/size_free.hpp"
#include "analysis/standardize.hpp"
#include "numeric/matrix.hpp"

namespace analysis {

namespace {

// Eigenvalues, percentages, vectors and loadings of components 1 to `found.roots`, as reported.
void keep_results(const Run& run, ValuesResult& found) {
  const int cols = found.cols;
  const auto count = static_cast<std::size_t>(found.roots);
  found.eigenvalues.resize(count);
  found.percent.resize(count);
  found.cumulative.resize(count);
  found.vectors.resize(count * static_cast<std::size_t>(cols));
  found.loadings.resize(count * static_cast<std::size_t>(cols));
  for (int k = 1; k <= found.roots; ++k) {
    const auto at = static_cast<std::size_t>(k - 1);
    found.eigenvalues[at] = run.eigenvalues.at(k);
    found.percent[at] = run.percent.at(k);
    found.cumulative[at] = run.cumulative.at(k);
    for (int i = 1; i <= cols; ++i) {
      const std::size_t element =
          at * static_cast<std::size_t>(cols) + static_cast<std::size_t>(i - 1);
      found.vectors[element] = run.vectors.at(i, k);
      found.loadings[element] = run.work.at(i, k);
    }
  }
}

void keep_scores(const Run& run, ValuesResult& found) {
  const auto roots = static_cast<std::size_t>(found.roots);
  found.scores.resize(static_cast<std::size_t>(found.rows) * roots);
  for (int r = 1; r <= found.rows; ++r) {
    for (int k = 1; k <= found.roots; ++k)
      found.scores[static_cast<std::size_t>(r - 1) * roots + static_cast<std::size_t>(k - 1)] =
          run.work.at(r, k);
  }
}

void keep_size_free(const Run& run, ValuesResult& found) {
  const auto cols = static_cast<std::size_t>(found.cols);
  found.size_free.resize(static_cast<std::size_t>(found.rows) * cols);
  for (int r = 1; r <= found.rows; ++r) {
    for (int j = 1; j <= found.cols; ++j)
      found.size_free[static_cast<std::size_t>(r - 1) * cols + static_cast<std::size_t>(j - 1)] =
          run.data.at(r, j);
  }
}

}  // namespace

void analyse(const Method& method, Dialogue& dialogue, ValuesResult& found) {
  const auto enter = [&](std::string_view stage) {
    found.stage = stage;
    dialogue.progress(stage, 0, 0);
  };
  const auto keep_going = [&] { return dialogue.keep_going(); };

  enter("reading");
  dialogue.route_output();
  const Channels out = dialogue.channels();
  out.spacer(3);
  out.spacer(3);
  out.console.line();
  out.console.line();
  method.write_report_header(out);

  Run run(method.size_removal);
  const std::string data_file = dialogue.open_data_file();
  run.R = dialogue.ask_rows();
  run.C = dialogue.ask_cols();
  report_source(out, data_file, run.R, run.C);
  size_storage(run);
  found.rows = numeric::loop_count(run.R);
  found.cols = numeric::loop_count(run.C);
  dialogue.start_reading(static_cast<std::uint64_t>(found.rows) *
                         static_cast<std::uint64_t>(found.cols));
  found.values_raised = read_values(out, run, dialogue);
  dialogue.close_data_file();
  dialogue.note_data_file(out, data_file, run.R, run.C);
  take_logs(run);

  enter("correlation");
  const CorrelationOutput correlation = dialogue.ask_correlation_output();
  standardize(run);
  form_correlations(run);
  if (correlation.printing) print_correlations(out, run);
  if (correlation.file_name) save_correlations(out, run, *correlation.file_name);

  run.K = dialogue.ask_component_count(run.C);
  found.roots = std::min(numeric::loop_count(run.K), found.cols);
  const std::optional<std::string> scores_file = dialogue.ask_scores_file();

  enter("size component");
  set_size_component(run);
  if (method.size_removal == SizeRemoval::projection) project_out_size(run);

  enter("iteration");
  found.notes.assign(static_cast<std::size_t>(found.roots), RootNotes{});
  const auto root_started = [&](int k) { dialogue.progress("iteration", k, found.roots); };
  if (!iterate_roots(run, out, found.notes, root_started)) {
    found.stopped = "ROOT NOT CONVERGING";
    return;
  }

  enter("results");
  for (int k = 1; k <= found.roots; ++k) {
    found.notes[static_cast<std::size_t>(k - 1)].not_positive = run.eigenvalues.at(k) <= 0;
  }
  complete_eigenvalues(run);
  form_loadings(run);
  keep_results(run, found);
  print_results(out, run, keep_going);

  if (dialogue.scores_wanted()) {
    enter("scores");
    clear_scores(run);
    print_scores_heading(out);
    compute_scores(run);
    keep_scores(run, found);
    print_scores(out, run, keep_going);
    if (scores_file) save_scores(out, run, *scores_file, method.scores);
  }

  enter("size-free data");
  out.console.line();
  if (run.K < run.C) return;
  const std::optional<SizeFreeChoice> size_free = dialogue.ask_size_free(method.scaling_prompt);
  if (!size_free) return;
  rebuild_without_size(run);
  back_transform(run, size_free->scaled);
  keep_size_free(run, found);
  print_size_free(out, run, size_free->scaled, keep_going);
  if (size_free->file_name) save_size_free(out, run, *size_free->file_name, size_free->scaled);
}

void analyse_at_console(const Method& method) {
  ConsoleDialogue dialogue;
  ValuesResult found;
  analyse(method, dialogue, found);
}

}  // namespace analysis
