// The tables of a completed analysis (NAME-*.csv), made as `sizepca export` makes them from
// the run's files, here from the run's results in memory and its report.
#include "sizepca/analyse/run_tables.hpp"

#include "sizepca/analyse/written_values.hpp"
#include "sizepca/export.hpp"
#include "sizepca/table/files/atomic_file.hpp"
#include "sizepca/table/report/value_file.hpp"

namespace sizepca {

namespace {

// The export hands over its bytes piece by piece and each piece goes straight to the file. The
// commit comes last, so an exception from the export skips it.
void write_table(ExportTable what, const ExportInput& input, const std::filesystem::path& file) {
  AtomicFile out(file);
  write_export(what, input, [&](std::string_view bytes) { out.write(bytes); });
  out.commit();
}

}  // namespace

// Rounds the K scores of each row through the text format, then spreads the packed rows out to C
// values. K must not exceed C, or a row would run into the next.
std::vector<float> written_scores(const analysis::ValuesResult& result) {
  const auto rows = static_cast<std::size_t>(result.rows);
  const auto columns = static_cast<std::size_t>(result.cols);
  const auto roots = static_cast<std::size_t>(result.roots);
  const std::vector<float> kept = as_written(result.scores, rows, roots, roots);
  std::vector<float> scores(rows * columns, 0.0f);
  for (std::size_t i = 0; i < rows; ++i) {
    // With C = 3 and K = 2, row 1 is read from position 2 of the packed values and written from
    // position 3; position 5 keeps its zero.
    std::copy_n(kept.begin() + static_cast<std::ptrdiff_t>(i * roots), roots,
                scores.begin() + static_cast<std::ptrdiff_t>(i * columns));
  }
  return scores;
}

// The run's correlation text file must already be in the working folder when this is called. The
// names come back in the order written, each added only after its table was committed.
std::vector<std::string> write_run_tables(const Report& report,
                                          const analysis::ValuesResult& result,
                                          const ImportedTable& table, const RunNames& names,
                                          const RunFolder& folder) {
  const auto rows = static_cast<std::size_t>(result.rows);
  const auto columns = static_cast<std::size_t>(result.cols);
  const auto roots = static_cast<std::size_t>(result.roots);
  std::vector<std::string> written;
  // A null `values` with stride 0 means that no matrix goes with the table, which then has only
  // the report and the names to draw on.
  auto write = [&](ExportTable what, const std::vector<float>* values, std::size_t stride,
                   const std::string& name) {
    write_table(
        what,
        {report, names.report, values, stride, table.specimens, table.variables, false, false},
        folder.made(name));
    written.push_back(name);
  };

  // Packed with K values to a row, so the stride passed on is K and not C as in written_scores.
  const std::vector<float> scores = as_written(result.scores, rows, roots, roots);
  write(ExportTable::scores, &scores, roots, names.scores_csv);
  write(ExportTable::eigenvalues, nullptr, 0, names.eigenvalues_csv);
  write(ExportTable::eigenvectors, nullptr, 0, names.eigenvectors_csv);
  write(ExportTable::loadings, nullptr, 0, names.loadings_csv);
  const std::vector<float> correlations =
      read_value_file(folder.made(names.correlations), columns, columns, "correlations");
  write(ExportTable::correlations, &correlations, columns, names.correlations_csv);
  // Without size-free data the table is neither written nor listed among the returned names.
  if (!result.size_free.empty()) {
    const std::vector<float> sizefree = as_written(result.size_free, rows, columns, columns);
    write(ExportTable::sizefree, &sizefree, columns, names.sizefree_csv);
  }
  return written;
}

}  // namespace sizepca
