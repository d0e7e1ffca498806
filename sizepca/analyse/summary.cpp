// What an analysis prints on standard output in place of the dialogue: the counts, the
// eigenvalue table as CSV lines, a line for each kind of note with its count, and the page.
#include "sizepca/analyse/summary.hpp"

#include "sizepca/plot/plot_text.hpp"
#include "sizepca/table/csv/csv_writer.hpp"
#include "sizepca/table/files/concat.hpp"

namespace sizepca {

namespace {

// A count of zero adds nothing, so the summary names only what happened in the run.
void append_count(std::string& text, std::string_view kind, long count) {
  if (count > 0) text += concat({kind, ": ", std::to_string(count), "\n"});
}

}  // namespace

// Builds the whole text in memory and prints nothing itself; the caller gets the lines in their
// final order.
std::string summary_text(const Report& report, const analysis::ValuesResult& result,
                         const std::optional<std::string>& page) {
  std::string text = concat({method_name(report.method), ": ", std::to_string(report.rows),
                             " specimens, ", std::to_string(report.columns), " variables, ",
                             std::to_string(report.components), " components\n"});
  text += "component,role,eigenvalue,percent,cumulative\n";
  for (const EigenvalueLine& line : report.eigenvalues) {
    text += concat(
        {std::to_string(line.component), ",", plot::component_role(report.method, line.component)});
    // The order must match the last three columns of the header line above. Each value brings its
    // own comma, so the row ends without one.
    for (const float value : {line.eigenvalue, line.percent, line.cumulative}) {
      text += ',';
      append_float(text, value);
    }
    text += '\n';
  }
  // The flags are counted independently: a root both refined and found again adds to two counts,
  // so the counts may sum to more than the number of roots.
  long refined = 0;
  long found_again = 0;
  long direct = 0;
  long not_positive = 0;
  for (const analysis::RootNotes& notes : result.notes) {
    refined += notes.refined ? 1 : 0;
    found_again += notes.found_again ? 1 : 0;
    direct += notes.direct ? 1 : 0;
    not_positive += notes.not_positive ? 1 : 0;
  }
  // This count comes ready from the result, as it concerns data values; the four after it are the
  // roots tallied above.
  append_count(text, "values set to 0.000001", result.values_raised);
  append_count(text, "roots refined in double precision", refined);
  append_count(text, "roots found again orthogonal to the earlier roots", found_again);
  append_count(text, "roots found directly", direct);
  append_count(text, "roots not positive, reported as 1E-08", not_positive);
  for (const std::string& note : report.notes) text += concat({note, "\n"});
  // The page line comes last, and is left out when there is no page.
  if (page) text += concat({"page: ", *page, "\n"});
  return text;
}

}  // namespace sizepca
