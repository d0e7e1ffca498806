// The results of a run as CSV tables (header line, RFC 4180 quoting, LF line ends), and its
// eigenvectors in the layout VUZEDI reads.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sizepca/table/import/sidecars.hpp"
#include "sizepca/table/report/report.hpp"

namespace sizepca {

using TextSink = std::function<void(std::string_view)>;

// "row,label,group,", the names of `factor_names`, and then the names of `columns`, one line per
// specimen with its factors and the first `columns` of the `stride` values of its row.
// `specimens` may be empty: labels, groups and factors are then empty.
void write_specimen_table(const std::vector<float>& values, std::size_t rows, std::size_t stride,
                          const std::vector<std::string>& columns,
                          const std::vector<Specimen>& specimens, const TextSink& write,
                          const std::vector<std::string>& factor_names = {});

// "PC1", "PC2", ... up to `count`.
std::vector<std::string> component_names(std::size_t count);

// The C x C matrix with the variables' names as header (after "variable") and first column.
std::string correlations_csv(const std::vector<float>& values,
                             const std::vector<std::string>& names);

// "component,eigenvalue,percent,cumulative", one line for each of the K components; with
// `notes`, a fifth column "note" saying how each root was found (root_notes).
std::string eigenvalues_csv(const Report& report, bool notes = false);

// "variable,PC1,...,PCK", one line per variable with its eigenvector elements (or loadings)
// as the report prints them. The report must hold the K tables (require_tables).
std::string components_csv(const Report& report, const std::vector<std::string>& names,
                           bool loadings);

// One eigenvector a line (K lines of C values), blanks between values, CR LF line ends.
std::string eigenvector_matrix(const Report& report);

}  // namespace sizepca
