// What compare prints.
#include "sizepca/inference/compare_summary.hpp"

#include <cstdio>

#include "sizepca/table/files/concat.hpp"

namespace sizepca::inference {

namespace {

// Builds the whole text of a comparison as one string and returns it, writing nothing itself.
// compare_summary lays down the heading, then walks the flat list of rows in equal blocks, one
// block per pair of units, and hands each to print_pair, which appends to the same string. Numbers
// pass through a small printf wrapper that takes one double at a time. The interval column and the
// notes on replicates appear only when replicates were run.
std::string format(const char* pattern, double value) {
  char text[48];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string unit_title(const Unit& unit) {
  return concat({unit.name, " (", std::to_string(unit.members.size()), ")"});
}

// The rows of one pair of units, from `first` on.
void print_pair(const CompareResult& result, std::size_t first, std::size_t end, int components,
                std::string& text) {
  // Both units are read from the block's first row alone, so the rows of one pair have to lie
  // together.
  const AngleRow& lead = result.rows[first];
  const Unit& b = result.units[static_cast<std::size_t>(lead.unit_b)];
  text += concat({"\n", unit_title(result.units[static_cast<std::size_t>(lead.unit_a)]), " and ",
                  unit_title(b), "\n"});
  // The heading and the rows test the same flag, which keeps their columns in step.
  const bool intervals = result.replicates > 0;
  text += concat({"  component     angle    P(random)", intervals ? "   interval of the angle" : "",
                  "   closest in ", b.name, "\n"});
  // Component 1 has no rows, so K components give K - 1 lines.
  const auto width = static_cast<std::size_t>(components - 1);
  for (std::size_t i = 0; i < width; ++i) {
    // The block is a square table, component of a by component of b. With 4 components the width
    // is 3, and i = 1 covers first + 3 to first + 5, its same-component row being first + 4.
    const std::size_t row_start = first + i * width;
    const AngleRow& same = result.rows[row_start + i];
    std::size_t best = row_start;
    for (std::size_t j = row_start; j < row_start + width && j < end; ++j) {
      // The strict comparison keeps the lower-numbered component when two angles are equal.
      if (result.rows[j].angle < result.rows[best].angle) best = j;
    }
    // The component number goes through as a double printed without decimals, since format takes
    // nothing else.
    text += concat({format("%11.0f", same.component_a), format("%10.2f", same.angle),
                    format("%13.4g", same.p_random)});
    if (intervals) {
      // An empty interval is filled with 24 blanks, the width of 12 + 3 + 7 + 2 characters the
      // other branch prints, so the closest match stays under its heading.
      text += same.interval.empty ? std::string(24, ' ')
                                  : concat({format("%12.2f", same.interval.lower), " to",
                                            format("%7.2f", same.interval.upper), "  "});
    }
    const AngleRow& closest = result.rows[best];
    text += concat({"   ", std::to_string(closest.component_b), format(" (%.2f", closest.angle),
                    format(", P %.4g)", closest.p_random), "\n"});
  }
}

}  // namespace

std::string compare_summary(const RunInputs& inputs, const CompareSettings& settings,
                            const CompareResult& result) {
  const Report& report = inputs.report;
  // One entry of units is not counted as a group, so 5 units are reported as 4 groups; the list
  // must not be empty, or the unsigned subtraction wraps.
  const std::size_t groups = result.units.size() - 1;
  std::string text = concat({inputs.report_file.string(), ": ", method_name(report.method), " on ",
                             report.data_file, ", ", std::to_string(report.columns),
                             " variables, components 2 to ", std::to_string(settings.components),
                             "\n", std::to_string(groups), " groups compared, ",
                             std::to_string(result.skipped.size()), " skipped\n"});
  text += concat({"angles in degrees; P(random): how often a random direction in ",
                  std::to_string(report.columns), " dimensions\ncomes as close"});
  if (result.replicates > 0) {
    text += concat({"; intervals of ", format("%g", settings.level * 100), " % from ",
                    std::to_string(result.replicates), " replicates within each group (seed ",
                    std::to_string(settings.seed), ")"});
  }
  text += "\n";
  // This has to agree with the square that print_pair walks: 4 components give 9 rows a pair.
  const auto per_pair =
      static_cast<std::size_t>((settings.components - 1) * (settings.components - 1));
  for (std::size_t first = 0; first < result.rows.size(); first += per_pair) {
    print_pair(result, first, first + per_pair, settings.components, text);
  }
  if (result.replicates > 0 && result.stopped > 0) {
    text += concat({"\n", std::to_string(result.stopped),
                    " analyses of replicates stopped and are left out of the intervals\n"});
  }
  if (!result.skipped.empty()) {
    text += "\nskipped:\n";
    for (const Skipped& group : result.skipped) {
      text +=
          concat({"  ", group.name, " (", std::to_string(group.size), "): ", group.reason, "\n"});
    }
  }
  return text;
}

}  // namespace sizepca::inference
