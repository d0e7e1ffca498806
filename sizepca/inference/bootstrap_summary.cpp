// What the bootstrap prints.
#include "sizepca/inference/bootstrap_summary.hpp"

#include <cstdio>

#include "sizepca/table/files/concat.hpp"

namespace sizepca::inference {

namespace {

std::string number(double value) {
  // Six significant digits with sign and exponent take at most 13 characters, well within the
  // buffer.
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

std::string cell(double value, bool empty) {
  char text[32];
  // The blank is as wide as the %12.6g below, so the columns after it stay aligned.
  if (empty) return std::string(12, ' ');
  std::snprintf(text, sizeof text, "%12.6g", value);
  return text;
}

// Returns the first match in output order, or null. The pointer goes into result.rows and is good
// only as long as those are unchanged. Eigenvector and loading rows repeat a component once for
// each variable, so for them only the first variable's would be found.
const QuantityRow* find_row(const BootstrapResult& result, std::string_view quantity,
                            int component) {
  for (const QuantityRow& row : result.rows) {
    if (row.quantity == quantity && row.component == component) return &row;
  }
  return nullptr;
}

std::string level_text(double level) {
  return concat({number(level * 100), " %"});
}

}  // namespace

std::string bootstrap_summary(const RunInputs& inputs, const BootstrapSettings& settings,
                              const BootstrapResult& result) {
  const Report& report = inputs.report;
  std::string text = concat({inputs.report_file.string(), ": ", method_name(report.method), " on ",
                             report.data_file, ", ", std::to_string(report.rows), " specimens, ",
                             std::to_string(report.columns), " variables, ",
                             std::to_string(report.components), " components\n"});
  text += concat({std::to_string(settings.replicates), " replicates (seed ",
                  std::to_string(settings.seed), settings.strata.empty() ? "" : ", within strata",
                  "), ", level_text(settings.level), " percentile intervals\n"});
  // With a single component there is nothing to match, so the line is left out.
  if (report.components > 1) {
    text += concat({"components 2 to ", std::to_string(report.components),
                    " matched one to one by the largest total |cosine|, then reflected\n"});
  }
  text += "\ncomponent  eigenvalue          se       lower       upper     percent\n";
  for (int k = 1; k <= report.components; ++k) {
    // Both pointers are used unchecked: `result` must come from run_bootstrap with these same
    // inputs, whose rows hold an eigenvalue and a percent for every component up to
    // report.components.
    const QuantityRow* eigenvalue = find_row(result, "eigenvalue", k);
    const QuantityRow* percent = find_row(result, "percent", k);
    char lead[16];
    std::snprintf(lead, sizeof lead, "%9d", k);
    // One flag blanks the standard error and both bounds; the estimates come from the original run
    // and are printed regardless.
    const bool empty = eigenvalue->interval.empty;
    text += concat({lead, cell(eigenvalue->estimate, false), cell(eigenvalue->interval.se, empty),
                    cell(eigenvalue->interval.lower, empty),
                    cell(eigenvalue->interval.upper, empty), cell(percent->estimate, false), "\n"});
  }
  // The angle belongs to no component, which its row records as 0.
  const QuantityRow* angle = find_row(result, "isometry_angle", 0);
  text += concat({"\nisometry angle: ", number(angle->estimate), " degrees"});
  if (!angle->interval.empty) {
    text += concat({", se ", number(angle->interval.se), ", ", level_text(settings.level), ": ",
                    number(angle->interval.lower), " to ", number(angle->interval.upper)});
  }
  text += concat({"\nreplicates: ", std::to_string(result.used), " used, ",
                  std::to_string(result.stopped), " stopped"});
  std::string reasons;
  // The map is sorted by message, so the reasons come in the same order whichever replicate
  // stopped first.
  for (const auto& [message, count] : result.stops) {
    reasons = concat({reasons, reasons.empty() ? "" : "; ", message, ": ", std::to_string(count)});
  }
  if (!reasons.empty()) text += concat({" (", reasons, ")"});
  text += '\n';
  return text;
}

std::string stopped_warning(const BootstrapResult& result) {
  const auto total = static_cast<long>(result.replicates.size());
  // The 5 % test in whole numbers, avoiding rounding: of 1000 replicates, 50 stopped give 1000 <=
  // 1000 and no warning, while 51 give 1020 and a warning.
  if (result.stopped * 20L <= total) return {};
  return concat({"warning: ", std::to_string(result.stopped), " of ", std::to_string(total),
                 " replicates (more than 5 %) stopped and are left out: the intervals rest on the ",
                 std::to_string(result.used), " others"});
}

BootstrapTexts bootstrap_texts(const RunInputs& inputs, const BootstrapSettings& settings,
                               std::string_view strata) {
  // The bootstrap runs once and all four texts are worded from that result, so they agree.
  // `strata` is only a label here: the draws follow settings.strata.
  const BootstrapResult result = run_bootstrap(inputs, settings);
  return {bootstrap_csv(result.rows), bootstrap_settings_csv(settings, result, strata),
          bootstrap_summary(inputs, settings, result), stopped_warning(result)};
}

}  // namespace sizepca::inference
