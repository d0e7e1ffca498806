// Comparing the components of groups of specimens.
#include "sizepca/inference/compare_run.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "numeric/parallel.hpp"
#include "sizepca/inference/matching.hpp"
#include "sizepca/inference/progress.hpp"
#include "sizepca/inference/random_angle.hpp"
#include "sizepca/inference/resampling.hpp"
#include "sizepca/table/csv/csv_writer.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"

namespace sizepca::inference {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Analyses the listed rows as a table of their own, which has to outlive the call since the
// request holds a pointer to it. `components` is the comparison's K and may differ from the
// report's.
analysis::ValuesResult analyse_rows(const RunInputs& inputs, const std::vector<int>& rows,
                                    int components) {
  const std::vector<float> values = pick_rows(inputs.values, inputs.report.columns, rows);
  return analysis::analyse_values(
      values_request(inputs, values.data(), static_cast<int>(rows.size()), components));
}

// The groups big enough to analyse, then all specimens.
std::vector<Unit> units_to_analyse(const RunInputs& inputs, const Grouping& grouping,
                                   std::vector<Skipped>& skipped) {
  const int columns = inputs.report.columns;
  // Rows are visited in ascending order, so each group's members stay in file order. Each entry of
  // grouping.strata must be a valid index into grouping.names.
  std::vector<std::vector<int>> members(grouping.names.size());
  for (std::size_t i = 0; i < grouping.strata.size(); ++i) {
    members[static_cast<std::size_t>(grouping.strata[i])].push_back(static_cast<int>(i));
  }
  std::vector<Unit> units;
  for (std::size_t g = 0; g < members.size(); ++g) {
    const int size = static_cast<int>(members[g].size());
    // The fixed minimum is tested first, so a group of 2 is reported as too small whatever the
    // number of variables. With 5 variables a group of 5 is skipped and one of 6 is kept.
    if (size < 3) {
      skipped.push_back({grouping.names[g], size, "fewer than 3 specimens"});
    } else if (size <= columns) {
      skipped.push_back(
          {grouping.names[g], size,
           concat({"no more specimens than the ", std::to_string(columns), " variables"})});
    } else {
      units.push_back({grouping.names[g], std::move(members[g]), {}});
    }
  }
  // This unit takes every row, including those of the groups skipped above, and is not put through
  // the size tests. It has to be added last: unit_pairs and run_compare find it by that position.
  Unit all{kAllSpecimens, {}, {}};
  all.members.resize(grouping.strata.size());
  for (std::size_t i = 0; i < all.members.size(); ++i) all.members[i] = static_cast<int>(i);
  units.push_back(std::move(all));
  return units;
}

// Every pair of units compared: the groups' pairs in order, then each group with all specimens.
std::vector<std::pair<int, int>> unit_pairs(int groups) {
  // The index `groups` stands for the unit of all specimens. Three groups give (0,1), (0,2),
  // (1,2), then (0,3), (1,3), (2,3).
  std::vector<std::pair<int, int>> pairs;
  for (int a = 0; a < groups; ++a) {
    for (int b = a + 1; b < groups; ++b) pairs.emplace_back(a, b);
  }
  for (int a = 0; a < groups; ++a) pairs.emplace_back(a, groups);
  return pairs;
}

const float* vector_of(const std::vector<float>& vectors, int component, int columns) {
  // Components count from 1: with 5 variables, component 2 begins at element 5. The cast comes
  // before the multiplication, so the product is formed in std::size_t.
  return vectors.data() + static_cast<std::size_t>(component - 1) * columns;
}

// One replicate: every unit drawn within its groups and analysed, its components matched to its
// original's; the same-component angle of every pair and component, NaN where a unit stopped.
std::vector<float> replicate_angles(const RunInputs& inputs, const Grouping& grouping,
                                    const CompareResult& result,
                                    const std::vector<std::pair<int, int>>& pairs, int components,
                                    const CompareSettings& settings, int b, long& stopped) {
  const int columns = inputs.report.columns;
  // One draw serves every unit of the replicate, so a group and the unit of all specimens are
  // compared on the same resampled specimens.
  const std::vector<int> picked =
      resample_rows(static_cast<int>(grouping.strata.size()), grouping.strata, settings.seed,
                    static_cast<std::uint64_t>(b));
  std::vector<std::vector<float>> matched(result.units.size());
  for (std::size_t u = 0; u < result.units.size(); ++u) {
    const Unit& unit = result.units[u];
    std::vector<int> rows(unit.members.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // A member is a position in the draw, and the row drawn at that position takes its place.
      // Members 4 and 7 with picked[4] = 7 and picked[7] = 7 give rows 7 and 7, so a unit keeps
      // its size and may repeat a specimen.
      rows[i] = picked[static_cast<std::size_t>(unit.members[i])];
    }
    const analysis::ValuesResult replicate = analyse_rows(inputs, rows, components);
    // The unit's entry in `matched` stays empty, which is the sign the loop over the pairs turns
    // into NaN. The other units of the replicate are still analysed.
    if (!replicate.stopped.empty()) {
      ++stopped;
      continue;
    }
    // Resampling can swap components of similar size. Without the matching, component 2 of one
    // unit might be compared with what is really component 3 of the other.
    const Match match =
        match_components(unit.result.vectors, replicate.vectors, columns, components);
    matched[u] = vectors_in_original_order(replicate.vectors, match, columns);
  }
  std::vector<float> angles;
  angles.reserve(pairs.size() * static_cast<std::size_t>(components - 1));
  // Pair by pair, and within a pair from component 2 to K: add_intervals finds each angle by its
  // place in this list, so the two orders must change together.
  for (const auto& [a, b_unit] : pairs) {
    const std::vector<float>& first = matched[static_cast<std::size_t>(a)];
    const std::vector<float>& second = matched[static_cast<std::size_t>(b_unit)];
    for (int k = 2; k <= components; ++k) {
      angles.push_back(
          first.empty() || second.empty()
              ? std::numeric_limits<float>::quiet_NaN()
              : static_cast<float>(acute_angle(vector_of(first, k, columns),
                                               vector_of(second, k, columns), columns)));
    }
  }
  return angles;
}

void add_intervals(const RunInputs& inputs, const Grouping& grouping,
                   const std::vector<std::pair<int, int>>& pairs, const CompareSettings& settings,
                   CompareResult& result) {
  const int components = settings.components;
  // Each replicate has its own slot for its angles and its own counter of stopped analyses, so the
  // threads need no lock; the counters are added up afterwards.
  std::vector<std::vector<float>> angles(static_cast<std::size_t>(settings.replicates));
  std::vector<long> stopped(angles.size(), 0);
  {
    ProgressBar bar("compare", settings.progress ? settings.replicates : 0);
    // The loop counts from 0 for the slots, while replicates are numbered from 1 for the draw.
    numeric::parallel_for(0, settings.replicates, [&](std::int64_t b) {
      const auto at = static_cast<std::size_t>(b);
      angles[at] = replicate_angles(inputs, grouping, result, pairs, components, settings,
                                    static_cast<int>(b) + 1, stopped[at]);
      bar.advance();
    });
  }
  for (long count : stopped) result.stopped += count;
  result.replicates = settings.replicates;
  std::vector<double> values(angles.size());
  std::size_t place = 0;  // the same-component angle's place in each replicate's list
  for (AngleRow& row : result.rows) {
    // Only same-component rows have replicate angles, and they come in the order in which
    // replicate_angles lists them. With K = 3 a pair has rows (2,2), (2,3), (3,2), (3,3): the
    // first and last take places 0 and 1, and the next pair goes on at 2.
    if (row.component_a != row.component_b) continue;
    for (std::size_t b = 0; b < angles.size(); ++b) values[b] = angles[b][place];
    row.interval = percentile_interval(values, settings.level);
    ++place;
  }
}

void append_double(std::string& text, double value) {
  // NaN and infinity leave the cell empty.
  if (!std::isfinite(value)) return;
  char buffer[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same double, at
  // most 24 characters, so the buffer is large enough.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  text.append(buffer, end);
}

}  // namespace

CompareResult run_compare(const RunInputs& inputs, const Grouping& grouping,
                          const CompareSettings& settings) {
  const int columns = inputs.report.columns;
  const int components = settings.components;
  // Checked before any analysis runs. Component 1 is not compared, so K = 1 would leave no angles.
  if (components < 2 || components > columns) {
    fail(concat({"-K must be from 2 to the ", std::to_string(columns),
                 " variables: the angles are between components 2 to K, not ",
                 std::to_string(components)}));
  }
  CompareResult result;
  std::vector<Unit> units = units_to_analyse(inputs, grouping, result.skipped);
  // Each call writes only its own unit's result. Skipping and failing are left to the loop below,
  // on one thread, so the order of units and messages does not depend on timing.
  numeric::parallel_for(0, static_cast<std::int64_t>(units.size()), [&](std::int64_t u) {
    Unit& unit = units[static_cast<std::size_t>(u)];
    unit.result = analyse_rows(inputs, unit.members, components);
  });
  for (Unit& unit : units) {
    // A group that stops is dropped and reported, and the units after it move up. From here on,
    // indices refer to result.units, not to the local `units`.
    if (!unit.result.stopped.empty() && unit.name != kAllSpecimens) {
      result.skipped.push_back({unit.name, static_cast<int>(unit.members.size()),
                                concat({"its analysis stops: ", stop_text(unit.result)})});
      continue;
    }
    // Only the unit of all specimens can get here with a stopped analysis; every group is compared
    // with it, so the run cannot go on.
    if (!unit.result.stopped.empty()) {
      fail(concat({inputs.data_file.string(),
                   ": the analysis of all specimens stops: ", stop_text(unit.result)}));
    }
    result.units.push_back(std::move(unit));
  }
  // The last unit is always the one of all specimens, since the loop above fails without it, so
  // the rest are groups.
  const int groups = static_cast<int>(result.units.size()) - 1;
  if (groups < 2) {
    fail(concat({std::to_string(groups), " group", groups == 1 ? "" : "s", " left to compare (",
                 std::to_string(result.skipped.size()), " skipped): at least two are needed"}));
  }
  const std::vector<std::pair<int, int>> pairs = unit_pairs(groups);
  for (const auto& [a, b] : pairs) {
    const std::vector<float>& first = result.units[static_cast<std::size_t>(a)].result.vectors;
    const std::vector<float>& second = result.units[static_cast<std::size_t>(b)].result.vectors;
    // Every component of one unit is set against every one of the other, because the angle between
    // a's 2 and b's 3 is not that between a's 3 and b's 2. K = 3 gives 4 rows a pair, so three
    // groups with their 6 pairs give 24.
    for (int i = 2; i <= components; ++i) {
      for (int j = 2; j <= components; ++j) {
        const double angle =
            acute_angle(vector_of(first, i, columns), vector_of(second, j, columns), columns);
        result.rows.push_back(
            {a, b, i, j, angle, random_angle_probability(angle, columns), Interval{}});
      }
    }
  }
  // The rows must be complete first: add_intervals walks through them and fills in their
  // intervals. With 0 replicates they keep the default Interval.
  if (settings.replicates > 0) add_intervals(inputs, grouping, pairs, settings, result);
  return result;
}

// `intervals` decides both the header and the cells, so every line has as many columns as the
// header.
std::string compare_csv(const CompareResult& result, bool intervals) {
  std::string text = "group_a,group_b,component_a,component_b,angle,p_random";
  text += intervals ? ",lower,upper\n" : "\n";
  for (const AngleRow& row : result.rows) {
    append_csv_cell(text, result.units[static_cast<std::size_t>(row.unit_a)].name);
    text += ',';
    append_csv_cell(text, result.units[static_cast<std::size_t>(row.unit_b)].name);
    text +=
        concat({",", std::to_string(row.component_a), ",", std::to_string(row.component_b), ","});
    append_double(text, row.angle);
    text += ',';
    append_double(text, row.p_random);
    if (intervals) {
      // A row with an empty interval still gets both commas.
      text += ',';
      // The replicates' angles are floats: so are their quantiles.
      if (!row.interval.empty) append_float(text, static_cast<float>(row.interval.lower));
      text += ',';
      if (!row.interval.empty) append_float(text, static_cast<float>(row.interval.upper));
    }
    text += '\n';
  }
  return text;
}

std::string groups_eigenvalues_csv(const CompareResult& result) {
  std::string text = "group,component,eigenvalue,percent\n";
  for (const Unit& unit : result.units) {
    // One line for each eigenvalue the unit's analysis returned, in its own order; percent is read
    // at the same index and must be at least as long. The groups come first and all specimens
    // last.
    for (std::size_t k = 0; k < unit.result.eigenvalues.size(); ++k) {
      append_csv_cell(text, unit.name);
      text += concat({",", std::to_string(k + 1), ","});
      append_float(text, unit.result.eigenvalues[k]);
      text += ',';
      append_float(text, unit.result.percent[k]);
      text += '\n';
    }
  }
  return text;
}

}  // namespace sizepca::inference
