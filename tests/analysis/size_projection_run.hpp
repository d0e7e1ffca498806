// Size-projection runs set up from data without their dialogue: the example data sets, the stages
// up to the correlation matrix.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/channels.hpp"
#include "analysis/correlation.hpp"
#include "analysis/iter.hpp"
#include "analysis/run.hpp"
#include "analysis/size_component.hpp"
#include "analysis/standardize.hpp"
#include "tests/analysis/stage_run.hpp"
#include "tests/support/eigenpairs.hpp"
#include "tests/support/run_program.hpp"
#include "textio/files.hpp"

namespace size_projection_tests {

using Rows = std::vector<std::vector<double>>;
using testing_support::Eigenpair;
using testing_support::eigenpairs;

// An example data set of the repository, one observation a line.
inline Rows example(const std::string& name) {
  const auto path = std::filesystem::path(SIZEPCA_SOURCE_DIR) / "examples" / (name + ".dat");
  std::ifstream file(path);
  Rows rows;
  std::string line;
  while (std::getline(file, line)) {
    std::vector<double> row;
    std::size_t at = 0;
    while (at < line.size()) {
      std::size_t used = 0;
      const std::string rest = line.substr(at);
      if (rest.find_first_not_of(" \r") == std::string::npos) break;
      row.push_back(std::stod(rest, &used));
      at += used;
    }
    if (!row.empty()) rows.push_back(row);
  }
  EXPECT_FALSE(rows.empty()) << "no data in " << path;
  return rows;
}

inline const std::vector<std::string>& example_names() {
  static const std::vector<std::string> names = {"crabs", "iris", "trees"};
  return names;
}

// A run whose storage is sized from the data and whose data matrix holds their logs, with the
// report channel open on a file of its own (iter writes to it when a root does not converge).
class Prepared {
 public:
  Prepared(const Rows& data, float k)
      : run_(std::make_unique<analysis_tests::StageRun>(analysis::SizeRemoval::projection)) {
    analysis_tests::StageRun& run = *run_;
    run.R = static_cast<float>(data.size());
    run.C = static_cast<float>(data[0].size());
    run.K = k;
    analysis_tests::size_storage(run);
    for (std::size_t i = 0; i < data.size(); ++i) {
      for (std::size_t j = 0; j < data[i].size(); ++j) {
        run.data.at(static_cast<int>(i) + 1, static_cast<int>(j) + 1) =
            static_cast<float>(std::log(double(static_cast<float>(data[i][j]))));
      }
    }
    textio::open_output(analysis::kReportFile, (dir_ / "report.txt").string());
  }
  ~Prepared() { textio::close_all_files_quietly(); }
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;

  analysis_tests::StageRun& run() { return *run_; }
  // What the report channel holds, once every file has been written out and closed.
  std::string report_text() {
    textio::close_all_files();
    return dir_.read("report.txt");
  }
  int cols() const { return static_cast<int>(run_->C); }
  int rows() const { return static_cast<int>(run_->R); }

  // Standardized logs and the correlation matrix.
  void correlate() {
    analysis_tests::standardize(*run_);
    analysis_tests::form_correlations(*run_);
  }
  // The size component and the projected matrix QRQ, which is returned.
  Rows project() {
    analysis_tests::set_size_component(*run_);
    analysis_tests::project_out_size(*run_);
    Rows qrq(cols(), std::vector<double>(cols()));
    for (int i = 1; i <= cols(); ++i)
      for (int j = 1; j <= cols(); ++j) qrq[i - 1][j - 1] = run_->work.at(i, j);
    return qrq;
  }

 private:
  testing_support::TempDir dir_;
  std::unique_ptr<analysis_tests::StageRun> run_;
};

}  // namespace size_projection_tests
