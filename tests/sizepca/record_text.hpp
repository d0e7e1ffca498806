// The CSV reader's records as text, for the tests: each record "line:cell|line:cell|...", each
// cell with the line it ends on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sizepca/table/csv/csv_reader.hpp"

namespace sizepca_testing {

struct RecordText : sizepca::CsvCellHandler {
  std::vector<std::string> records;
  std::string current;
  void cell(std::string_view text, std::size_t line) override {
    if (!current.empty()) current += '|';
    current += std::to_string(line) + ":" + std::string(text);
  }
  void record_end() override {
    records.push_back(current);
    current.clear();
  }
};

}  // namespace sizepca_testing
