// Throughput of sizepca at the largest table the programs take (32766 specimens x 1000
// variables, a CSV of about 250 MB): import (and its reading alone, beside one read of the
// file), and the export of the scores.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "sizepca/table/files/input_file.hpp"
#include "sizepca/table/files/output.hpp"
#include "sizepca/table/import/import_files.hpp"
#include "sizepca/table/import/table_import.hpp"
#include "sizepca/table/report/report.hpp"
#include "sizepca/table/report/results_csv.hpp"
#include "sizepca/table/report/value_file.hpp"
#include "textio/number_format.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kColumns = 1000;

const fs::path& folder() {
  static const fs::path path = [] {
    fs::path made = fs::temp_directory_path() / ("sizepca-bench-" + std::to_string(::getpid()));
    fs::create_directories(made);
    return made;
  }();
  return path;
}

struct Cleanup {
  ~Cleanup() {
    std::error_code ignored;
    fs::remove_all(folder(), ignored);
  }
} cleanup;

void write_text(const fs::path& file, const std::string& text) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
}

// A table of `rows` specimens: a header, then measurements with four decimals from 1 to 100.
fs::path table_of(std::size_t rows) {
  const fs::path file = folder() / ("table-" + std::to_string(rows) + ".csv");
  if (fs::exists(file)) return file;
  std::mt19937 random(1);
  std::uniform_int_distribution<int> tenths_of_thousandths(10000, 999999);
  std::string text;
  for (std::size_t j = 1; j <= kColumns; ++j) text += (j > 1 ? ",V" : "V") + std::to_string(j);
  text += '\n';
  char cell[32];
  for (std::size_t i = 0; i < rows; ++i) {
    for (std::size_t j = 0; j < kColumns; ++j) {
      const int value = tenths_of_thousandths(random);
      const int n = std::snprintf(cell, sizeof cell, "%s%d.%04d", j > 0 ? "," : "", value / 10000,
                                  value % 10000);
      text.append(cell, static_cast<std::size_t>(n));
    }
    text += '\n';
  }
  write_text(file, text);
  return file;
}

// A scores file as the programs write it (one value a line in the free format) and a report
// of the run that names R, C and K = C.
fs::path scores_of(std::size_t rows) {
  const fs::path file = folder() / ("scores-" + std::to_string(rows) + ".txt");
  if (fs::exists(file)) return file;
  std::mt19937 random(2);
  std::normal_distribution<float> score(0, 3);
  std::string text;
  for (std::size_t i = 0; i < rows * kColumns; ++i) {
    textio::append_free_format(text, score(random));
    text += "\r\n";
  }
  write_text(file, text);
  return file;
}

sizepca::Report report_of(std::size_t rows) {
  sizepca::Report report;
  report.rows = static_cast<int>(rows);
  report.columns = static_cast<int>(kColumns);
  report.components = static_cast<int>(kColumns);
  return report;
}

// The peak resident memory from here on (Linux resets the high-water mark on request).
void reset_peak_memory() {
  std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
  if (clear == nullptr) return;
  std::fputs("5", clear);
  std::fclose(clear);
}

double peak_memory_mb() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  double kilobytes = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmHWM: %lf kB", &kilobytes) == 1) break;
  }
  std::fclose(status);
  return kilobytes / 1024.0;
}

// The whole of `sizepca import TABLE`: read and check every cell, write the data file and the
// sidecars.
void Import(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const fs::path table = table_of(rows);
  const fs::path data = folder() / "imported.dat";
  reset_peak_memory();
  for (auto _ : state) {
    const sizepca::ImportedTable imported = sizepca::import_table(table, {});
    sizepca::write_imported_table(imported, data);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(table)));
  state.counters["table_MB"] = static_cast<double>(fs::file_size(table)) / 1e6;
  state.counters["peak_memory_MB"] = peak_memory_mb();
}
BENCHMARK(Import)->Arg(8192)->Arg(32766)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reading alone: the table in blocks, every cell checked, the values in memory; beside it
// the machine's own limit, one read of the file from the page cache into a buffer.
void ImportReading(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const fs::path table = table_of(rows);
  reset_peak_memory();
  for (auto _ : state) {
    const sizepca::ImportedTable imported = sizepca::import_table(table, {});
    benchmark::DoNotOptimize(imported.values.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(table)));
  state.counters["table_MB"] = static_cast<double>(fs::file_size(table)) / 1e6;
  state.counters["peak_memory_MB"] = peak_memory_mb();
}
BENCHMARK(ImportReading)->Arg(32766)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadTableFile(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const fs::path table = table_of(rows);
  for (auto _ : state) {
    const sizepca::FileBytes bytes = sizepca::read_file_bytes(table);
    benchmark::DoNotOptimize(bytes.data.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(table)));
}
BENCHMARK(ReadTableFile)->Arg(32766)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole of `sizepca export scores --report R --scores S -o FILE` for K = C.
void ExportScores(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const fs::path scores = scores_of(rows);
  const sizepca::Report report = report_of(rows);
  const fs::path csv = folder() / "scores.csv";
  reset_peak_memory();
  for (auto _ : state) {
    const std::vector<float> values = sizepca::read_value_file(scores, rows, kColumns, "scores");
    sizepca::Output out(csv);
    sizepca::write_specimen_table(values, rows, kColumns, sizepca::component_names(kColumns), {},
                                  [&](std::string_view bytes) { out.write(bytes); });
    out.commit();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows * kColumns));
  state.counters["peak_memory_MB"] = peak_memory_mb();
  state.counters["scores_MB"] = static_cast<double>(fs::file_size(scores)) / 1e6;
}
BENCHMARK(ExportScores)->Arg(8192)->Arg(32766)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
