// What an analysis prints on standard output in place of the dialogue: the counts, the
// eigenvalue table as CSV lines, a line for each kind of note with its count, and the page.
#pragma once

#include <optional>
#include <string>

#include "analysis/values_analysis.hpp"
#include "sizepca/table/report/report.hpp"

namespace sizepca {

// `page` is the page's path as the user gave its folder, or none without a page.
std::string summary_text(const Report& report, const analysis::ValuesResult& result,
                         const std::optional<std::string>& page);

}  // namespace sizepca
