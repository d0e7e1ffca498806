// The bootstrap of a report's run.
#include "sizepca/inference/bootstrap_run.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <span>

#include "numeric/parallel.hpp"
#include "sizepca/inference/isometry.hpp"
#include "sizepca/inference/matching.hpp"
#include "sizepca/inference/progress.hpp"
#include "sizepca/table/csv/csv_writer.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"

namespace sizepca::inference {

namespace {

// What every replicate reads: the original run's results, the data's logs as the analysis takes
// them, and the double-precision logs of the isometry angle.
struct Shared {
  // References only: run_bootstrap keeps the three objects alive until its parallel loop is over,
  // and every replicate reads them without writing, so the threads share them with no lock.
  const analysis::ValuesResult& original;
  const analysis::TakenLogs& taken;
  const IsometryLogs& isometry_logs;
};

// Replicate b, its quantities into `values` (layout.size() of them).
Replicate run_replicate(const RunInputs& inputs, const BootstrapSettings& settings,
                        const Shared& shared, const ReplicateLayout& layout, int b,
                        std::span<float> values) {
  const Report& report = inputs.report;
  const analysis::ValuesResult& original = shared.original;
  // The draw is given only the rows, the strata, the seed and b, nothing from the thread or from
  // other replicates, so replicate b has the same specimens whichever thread runs it.
  const std::vector<int> picked =
      resample_rows(report.rows, settings.strata, settings.seed, static_cast<std::uint64_t>(b));
  // No table of values is passed (nullptr): the logs come from `taken`, and `picked` says which of
  // its rows make up this replicate. `picked` must stay alive until analyse_values returns.
  analysis::ValuesRequest request = values_request(inputs, nullptr, report.rows, report.components);
  request.taken = &shared.taken;
  request.picked = picked.data();
  const analysis::ValuesResult result = analysis::analyse_values(request);
  Replicate replicate;
  // Returning here leaves this replicate's slice of `values` at the zeros from resize, so a reader
  // must test `stopped` before using the slice.
  if (!result.stopped.empty()) {
    replicate.stopped = stop_text(result);
    return replicate;
  }
  const Match match =
      match_components(original.vectors, result.vectors, report.columns, report.components);
  // Copies a whole quantity with no check of its length: it must have exactly the size the layout
  // gives it, K or K * C values, or it would run into the next quantity's place.
  const auto put = [&](const std::vector<float>& quantity, std::size_t at) {
    std::copy(quantity.begin(), quantity.end(), values.begin() + static_cast<std::ptrdiff_t>(at));
  };
  put(in_original_order(result.eigenvalues, match), layout.eigenvalues());
  const std::vector<float> percent = in_original_order(result.percent, match);
  put(percent, layout.percent());
  // The cumulative percents are summed afresh because a running sum depends on the order of its
  // terms, so the replicate's own cannot simply be reordered. Percents of 60, 10 and 25 in the
  // original's order give 60, 70 and 95. The sum is kept in double and rounded only when stored.
  double sum = 0;
  for (std::size_t k = 0; k < percent.size(); ++k) {
    sum += percent[k];
    values[layout.cumulative() + k] = static_cast<float>(sum);
  }
  put(vectors_in_original_order(result.vectors, match, report.columns), layout.vectors());
  put(vectors_in_original_order(result.loadings, match, report.columns), layout.loadings());
  // The angle depends on the drawn rows alone, so it needs no matching of components.
  replicate.isometry_angle = isometry_angle(shared.isometry_logs, picked);
  return replicate;
}

}  // namespace

void check_settings(const BootstrapSettings& settings) {
  if (settings.replicates < 2) {
    fail(concat({"the number of replicates must be at least 2, not ",
                 std::to_string(settings.replicates)}));
  }
  // Written as a negation so that a NaN level, for which both comparisons are false, is refused
  // too.
  if (!(settings.level > 0 && settings.level < 1)) {
    fail("the level must be between 0 and 1, for example 0.95");
  }
}

BootstrapResult run_bootstrap(const RunInputs& inputs, const BootstrapSettings& settings) {
  check_settings(settings);
  const Report& report = inputs.report;
  BootstrapResult result;
  // The original is analysed from the table itself; only the replicates go through the logs taken
  // once below.
  result.original = analysis::analyse_values(
      values_request(inputs, inputs.values.data(), report.rows, report.components));
  // Every replicate is matched to the original's vectors, so without them there is nothing to go
  // on with. A replicate that stops, by contrast, is only counted.
  if (!result.original.stopped.empty()) {
    fail(concat({inputs.data_file.string(),
                 ": the analysis of all specimens stops: ", stop_text(result.original)}));
  }
  require_report_results(inputs, result.original);
  // Every replicate's values are among the original's, whose logs have all been taken.
  const analysis::TakenLogs taken =
      analysis::take_logs_once(inputs.values.data(), report.rows, report.columns);
  const IsometryLogs logs = isometry_logs(inputs.values.data(), report.rows, report.columns);
  // The list 0, 1, 2, ... picks each row once, so the function used for the replicates also gives
  // the original's angle.
  std::vector<int> all(static_cast<std::size_t>(report.rows));
  std::iota(all.begin(), all.end(), 0);
  result.isometry_angle = isometry_angle(logs, all);
  const Shared shared{result.original, taken, logs};

  result.replicates.resize(static_cast<std::size_t>(settings.replicates));
  result.layout = {static_cast<std::size_t>(report.components),
                   static_cast<std::size_t>(report.columns)};
  // Sized before the loop so that no thread causes a reallocation, and each writes only its own
  // slice. With 3 components and 5 variables a replicate takes 3 * 3 + 2 * 15 = 39 floats, so
  // replicate 2 has places 39 to 77.
  result.values.resize(result.replicates.size() * result.layout.size());
  {
    ProgressBar bar("bootstrap", settings.progress ? settings.replicates : 0);
    // Replicates are numbered from 1 and the end is exclusive, hence the + 1, made in 64 bits so
    // that the largest int cannot overflow.
    numeric::parallel_for(1, std::int64_t{settings.replicates} + 1, [&](std::int64_t b) {
      const auto at = static_cast<std::size_t>(b - 1);
      result.replicates[at] = run_replicate(
          inputs, settings, shared, result.layout, static_cast<int>(b),
          std::span<float>(result.values).subspan(at * result.layout.size(), result.layout.size()));
      bar.advance();
    });
  }
  // Counted after the parallel loop, on one thread, so the counters and the map need no lock.
  for (const Replicate& replicate : result.replicates) {
    if (replicate.stopped.empty()) {
      ++result.used;
    } else {
      ++result.stopped;
      ++result.stops[replicate.stopped];
    }
  }
  // This must come last: summarise reads the original, the angle, the layout, the replicates and
  // their values from `result`.
  result.rows = summarise(inputs, result, settings.level);
  return result;
}

// Works in two steps: first it lists every row with its estimate and notes in `sources` where the
// replicates keep that quantity, then it fills in the intervals block by block. The order of the
// adds is the order of the output.
std::vector<QuantityRow> summarise(const RunInputs& inputs, const BootstrapResult& result,
                                   double level) {
  const analysis::ValuesResult& original = result.original;
  const int components = inputs.report.components;
  const int columns = inputs.report.columns;
  const ReplicateLayout& layout = result.layout;
  // Each row's place in a replicate's values; none for the isometry angle.
  constexpr std::size_t kAngle = SIZE_MAX;
  std::vector<QuantityRow> rows;
  std::vector<std::size_t> sources;
  // Pushes to both vectors, so that sources[n] belongs to rows[n].
  const auto add = [&](std::string quantity, int component, std::string variable, double estimate,
                       std::size_t at) {
    rows.push_back({std::move(quantity), component, std::move(variable), estimate, {}});
    sources.push_back(at);
  };
  struct Series {
    const char* name;
    const std::vector<float>& estimates;
    std::size_t offset;
  };
  for (const Series& series : {Series{"eigenvalue", original.eigenvalues, layout.eigenvalues()},
                               Series{"percent", original.percent, layout.percent()},
                               Series{"cumulative", original.cumulative, layout.cumulative()}}) {
    for (int k = 0; k < components; ++k) {
      const auto at = static_cast<std::size_t>(k);
      add(series.name, k + 1, "", series.estimates[at], series.offset + at);
    }
  }
  for (const Series& series : {Series{"eigenvector", original.vectors, layout.vectors()},
                               Series{"loading", original.loadings, layout.loadings()}}) {
    for (int k = 0; k < components; ++k) {
      for (int i = 0; i < columns; ++i) {
        // Vectors lie component after component: with 5 variables, variable 2 (from 0) of the
        // second component is at 1 * 5 + 2 = 7, counted from the series' offset.
        const std::size_t at = static_cast<std::size_t>(k) * columns + i;
        add(series.name, k + 1, inputs.variables[static_cast<std::size_t>(i)], series.estimates[at],
            series.offset + at);
      }
    }
  }
  // The angle is kept in Replicate and not among the values, so kAngle marks its row instead of a
  // place.
  add("isometry_angle", 0, "", result.isometry_angle, kAngle);

  // Rows that read consecutive values of the replicates are summarised together, a few at a
  // time: one pass over the replicates gathers the values of all of them. The blocks are
  // independent of each other: each is summarised on whichever thread takes it.
  constexpr std::size_t kBlockRows = 8;
  struct Block {
    std::size_t first, count;
  };
  std::vector<Block> blocks;
  // A row joins the last block while that has room and the row's source follows directly. With 3
  // components and 5 variables the 39 sources make blocks of 8, 8, 8, 8 and 7 rows, and the angle
  // gets its own. The test against kAngle keeps SIZE_MAX + 1 from wrapping to 0 and matching a
  // real place.
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (!blocks.empty()) {
      Block& last = blocks.back();
      const std::size_t first = sources[last.first];
      if (last.count < kBlockRows && first != kAngle && first + last.count == sources[row]) {
        ++last.count;
        continue;
      }
    }
    blocks.push_back({row, 1});
  }
  numeric::parallel_for(0, static_cast<std::int64_t>(blocks.size()), [&](std::int64_t index) {
    const Block block = blocks[static_cast<std::size_t>(index)];
    const std::size_t first = sources[block.first];
    std::vector<std::vector<double>> values(block.count);
    for (std::vector<double>& series : values) series.reserve(result.replicates.size());
    for (std::size_t b = 1; b <= result.replicates.size(); ++b) {
      const Replicate& replicate = result.replicates[b - 1];
      // Stopped replicates are left out, so each series ends with as many values as replicates
      // were used, possibly none.
      if (!replicate.stopped.empty()) continue;
      if (first == kAngle) {
        values.front().push_back(replicate.isometry_angle);
        continue;
      }
      const float* from = result.values_of(b).data() + first;
      for (std::size_t n = 0; n < block.count; ++n) values[n].push_back(from[n]);
    }
    for (std::size_t n = 0; n < block.count; ++n) {
      // Each row is in exactly one block and `rows` no longer grows, so the threads write to
      // different rows.
      rows[block.first + n].interval = percentile_interval(std::move(values[n]), level);
    }
  });
  return rows;
}

std::string bootstrap_csv(const std::vector<QuantityRow>& rows) {
  std::string text = "quantity,component,variable,estimate,se,lower,upper\n";
  // A value that is not finite leaves its cell empty; others are written with float precision.
  const auto number = [&text](double value) {
    if (std::isfinite(value)) append_float(text, static_cast<float>(value));
  };
  for (const QuantityRow& row : rows) {
    text += row.quantity;
    text += ',';
    if (row.component > 0) text += std::to_string(row.component);
    text += ',';
    append_csv_cell(text, row.variable);
    text += ',';
    number(row.estimate);
    for (double value : {row.interval.se, row.interval.lower, row.interval.upper}) {
      text += ',';
      // The comma is written even when the interval is empty, so each line keeps its seven cells.
      if (!row.interval.empty) number(value);
    }
    text += '\n';
  }
  return text;
}

std::string bootstrap_settings_csv(const BootstrapSettings& settings, const BootstrapResult& result,
                                   std::string_view strata) {
  std::string text = "replicates,used,stopped,seed,level,strata\n";
  text += concat({std::to_string(settings.replicates), ",", std::to_string(result.used), ",",
                  std::to_string(result.stopped), ",", std::to_string(settings.seed), ","});
  append_float(text, static_cast<float>(settings.level));
  text += ',';
  append_csv_cell(text, strata);
  text += '\n';
  return text;
}

}  // namespace sizepca::inference
