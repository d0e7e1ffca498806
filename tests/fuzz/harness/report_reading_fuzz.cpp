// Any bytes as a run's report, read as export and plot read it: the reader refuses them with a
// DataError, or gives a report whose counts hold together (R, C and K within their ranges, K
// eigenvalues, at most K tables of C rows each); and every text export makes from such a report,
// the scores file read for its R x C, and the figures' data come out without a failure of any
// other kind.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "sizepca/plot/plot_data.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/import/sidecars.hpp"
#include "sizepca/table/report/report.hpp"
#include "sizepca/table/report/results_csv.hpp"
#include "sizepca/table/report/value_file.hpp"

namespace {

namespace fs = std::filesystem;

void check(bool holds) {
  if (!holds) std::abort();
}

const fs::path& folder() {
  static const fs::path path = [] {
    char name[] = "/tmp/report_reading_fuzz.XXXXXX";
    if (::mkdtemp(name) == nullptr) std::abort();
    // A small scores file: a report asking for more values than it holds is refused by count.
    std::ofstream(fs::path(name) / "scores.txt") << " 1.5 -2\r\n 3 4\r\n 0.25 6\r\n";
    return fs::path(name);
  }();
  // Removed when the run ends (a crash leaves it, beside the input kept).
  static const struct Removal {
    fs::path folder;
    ~Removal() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } removal{path};
  return path;
}

// Export and plot on the report: what they compute from it alone, and the scores file read
// for its counts, as they read it.
void use_report(const sizepca::Report& report) {
  const auto rows = static_cast<std::size_t>(report.rows);
  const auto columns = static_cast<std::size_t>(report.columns);
  const std::vector<std::string> names = sizepca::default_variable_names(columns);
  check(!sizepca::eigenvalues_csv(report, false).empty());
  check(!sizepca::eigenvalues_csv(report, true).empty());
  try {
    sizepca::require_tables(report, "r.rep");
    check(!sizepca::components_csv(report, names, false).empty());
    check(!sizepca::components_csv(report, names, true).empty());
    check(!sizepca::eigenvector_matrix(report).empty());
  } catch (const sizepca::DataError&) {
    check(report.tables.size() < static_cast<std::size_t>(report.components));
  }
  std::vector<float> scores;
  try {
    scores = sizepca::read_value_file(folder() / "scores.txt", rows, columns, "scores");
    check(scores.size() == rows * columns);
  } catch (const sizepca::DataError&) {
    check(rows * columns > 6);
  }
  if (scores.empty()) return;
  const plot::PlotData data = plot::plot_data(report, "r.rep", scores, {}, names);
  check(data.scores.size() == rows * static_cast<std::size_t>(report.components));
}

}  // namespace

// One thread: inputs this small are read on the calling thread anyway, and a pool started for
// every input would only slow the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("SIZEPCA_THREADS", "1", 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  sizepca::Report report;
  try {
    report = sizepca::parse_report(text, "r.rep");
  } catch (const sizepca::DataError&) {
    return 0;
  }
  check(report.rows >= 1 && report.rows <= 32766);
  check(report.columns >= 1 && report.columns <= 32766);
  check(report.components >= 1 && report.components <= report.columns);
  check(report.eigenvalues.size() == static_cast<std::size_t>(report.components));
  check(report.tables.size() <= static_cast<std::size_t>(report.components));
  for (const sizepca::ComponentTable& table : report.tables) {
    const auto c = static_cast<std::size_t>(report.columns);
    check(table.eigenvector.size() == c && table.loadings.size() == c && table.shares.size() == c);
  }
  use_report(report);
  return 0;
}
