// The tables of a completed analysis (NAME-*.csv), made as `sizepca export` makes them from
// the run's files, here from the run's results in memory and its report.
#pragma once

#include <vector>

#include "analysis/values_analysis.hpp"
#include "sizepca/analyse/run_folder.hpp"
#include "sizepca/analyse/run_names.hpp"
#include "sizepca/table/import/table_import.hpp"
#include "sizepca/table/report/report.hpp"

namespace sizepca {

// The scores as the scores file holds them once read back: R rows of C values, those beyond K
// zero.
std::vector<float> written_scores(const analysis::ValuesResult& result);

// Writes the scores, eigenvalue, eigenvector, loading and correlation tables, and the
// size-free table when the run made size-free data, into the working folder of `folder`; the
// correlations are read back from the run's correlation file there. Returns their names.
std::vector<std::string> write_run_tables(const Report& report,
                                          const analysis::ValuesResult& result,
                                          const ImportedTable& table, const RunNames& names,
                                          const RunFolder& folder);

}  // namespace sizepca
