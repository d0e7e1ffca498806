// Which column of a table plays which part: the label, the groups, the measurements.
#include "sizepca/table/import/table_layout.hpp"

#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/import/column_list.hpp"
#include "sizepca/table/import/table_import.hpp"

namespace sizepca {

namespace {

// Turns the column options into one role per column, claiming the label first, then the groups,
// then the measurements. The later steps look at the roles already set, so a column chosen for two
// parts ends in an error instead of silently changing its part. Indexes count from 0 here and from
// 1 in messages.
void require_distinct(const std::vector<std::size_t>& columns, std::string_view option) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (columns[i] == columns[j]) {
        fail(concat({option, ": column ", std::to_string(columns[i] + 1), " is listed twice"}));
      }
    }
  }
}

}  // namespace

Layout resolve_layout(const ImportOptions& options, const std::vector<std::string>& names,
                      std::size_t count) {
  Layout layout;
  layout.count = count;
  layout.roles.assign(count, Role::unused);
  if (options.label) {
    const auto label = resolve_columns(*options.label, names, count, "--label");
    if (label.size() != 1) fail("--label: give one column");
    layout.label = label.front();
    layout.roles[label.front()] = Role::label;
  }
  if (options.groups) {
    layout.groups = resolve_columns(*options.groups, names, count, "--group");
    require_distinct(layout.groups, "--group");
    for (std::size_t column : layout.groups) {
      if (layout.roles[column] == Role::label) {
        fail(concat({"--group: column ", std::to_string(column + 1), " is the label column"}));
      }
      layout.roles[column] = Role::group;
    }
  }
  if (options.columns) {
    layout.measures = resolve_columns(*options.columns, names, count, "--columns");
    require_distinct(layout.measures, "--columns");
    for (std::size_t column : layout.measures) {
      // Repeats within the list have failed by now, so a role other than unused can only be label
      // or group.
      if (layout.roles[column] != Role::unused) {
        fail(concat({"--columns: column ", std::to_string(column + 1), " is the ",
                     layout.roles[column] == Role::label ? "label" : "group", " column"}));
      }
      layout.roles[column] = Role::measure;
    }
  } else {
    for (std::size_t column = 0; column < count; ++column) {
      if (layout.roles[column] == Role::unused) layout.measures.push_back(column);
    }
  }
  // Without a label, roles[0] is read, so count must be at least 1.
  const bool first_is_free = !layout.label && layout.roles[0] != Role::group;
  if (first_is_free) {
    layout.candidate = true;
    // With 4 columns and no options, measures goes from {0, 1, 2, 3} to {1, 2, 3} and
    // candidate_measures is true; whether column 0 is measured is left to its cells.
    layout.candidate_measures = !layout.measures.empty() && layout.measures.front() == 0;
    if (layout.candidate_measures) layout.measures.erase(layout.measures.begin());
    layout.roles[0] = Role::unused;
  }
  // Measurements taken by default are still marked unused up to this point.
  for (std::size_t column : layout.measures) layout.roles[column] = Role::measure;
  return layout;
}

}  // namespace sizepca
