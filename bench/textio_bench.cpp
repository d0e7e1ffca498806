// Throughput of the console-and-file layer: reading data files (bytes/s, values/s) and writing
// numbers (values/s), one value at a time, a row at a time and many rows at a time on 1, 2 and
// all threads (the argument after the value count; 0 means all).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "numeric/parallel.hpp"
#include "textio/number_block.hpp"
#include "textio/number_format.hpp"
#include "textio/number_reader.hpp"
#include "textio/output_channel.hpp"
#include "textio/parallel_writer.hpp"

namespace {

namespace fs = std::filesystem;

// Values of the sizes morphometric data and scores take.
std::vector<float> sample_values(std::size_t count) {
  std::mt19937 random(42);
  std::lognormal_distribution<float> size(2.0f, 1.5f);
  std::normal_distribution<float> score(0.0f, 1.5f);
  std::vector<float> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = i % 2 == 0 ? size(random) : score(random);
  return values;
}

fs::path scratch_file(const char* name) {
  return fs::temp_directory_path() / (std::string("sizepca-bench-") + name);
}

// A data-matrix file: "########.######" fields, a blank and CR LF after every row of 10.
std::string data_matrix_text(std::size_t count) {
  std::string text;
  const std::vector<float> values = sample_values(count);
  for (std::size_t i = 0; i < count; ++i) {
    textio::append_template(text, values[i], "########.######");
    if (i % 10 == 9) text += " \r\n";
  }
  return text;
}

// One value per line in the free number format, as the analysis programs write their files.
std::string free_format_text(std::size_t count) {
  std::string text;
  for (const float value : sample_values(count)) {
    textio::append_free_format(text, value);
    text += "\r\n";
  }
  return text;
}

// Rows of 1000 values of seven significant digits, a blank between them and CR LF after each
// row, as the large run's data file holds them.
std::string seven_digit_text(std::size_t count) {
  std::string text;
  char field[32];
  const std::vector<float> values = sample_values(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(field, sizeof field, "%.7g", static_cast<double>(std::abs(values[i])));
    text += field;
    text += i % 1000 == 999 ? "\r\n" : " ";
  }
  return text;
}

void use_threads(const benchmark::State& state) {
  numeric::set_thread_count(static_cast<int>(state.range(1)));
  const_cast<benchmark::State&>(state).counters["threads"] = numeric::thread_count();
}

// How a benchmark takes the numbers: one at a time with next(), a row of 1000 at a time with
// next_many, or as many rows of 1000 at a time as the reader has decoded with next_rows.
enum class Take { one, row, rows };

// Reads the file's first `count` numbers.
void read_file(benchmark::State& state, const std::string& text, const char* name, Take how) {
  use_threads(state);
  const fs::path path = scratch_file(name);
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  std::vector<float> row(1000);
  std::vector<float> rows(how == Take::rows ? count : 0);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
      state.SkipWithError("cannot open the data file");
      break;
    }
    textio::NumberReader reader(fd);
    float sum = 0;
    if (how == Take::rows) {
      for (std::size_t done = 0; done < count;) {
        const std::size_t read =
            reader.next_rows(rows.data() + done, row.size(), row.size(), (count - done) / 1000);
        if (read == 0) break;
        done += read;
        sum += rows[done - 1];
      }
    } else if (how == Take::row) {
      for (std::size_t done = 0; done < count; done += row.size()) {
        reader.next_many(row.data(), std::min(row.size(), count - done));
        sum += row[0];
      }
    } else {
      for (std::size_t i = 0; i < count; ++i) sum += reader.next();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
  fs::remove(path);
  numeric::set_thread_count(0);
}

constexpr std::int64_t kValues = 1 << 22;

void thread_counts(benchmark::internal::Benchmark* b) {
  for (const int threads : {1, 2, 0}) b->Args({kValues, threads});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_ReadDataMatrix(benchmark::State& state) {
  read_file(state, data_matrix_text(static_cast<std::size_t>(state.range(0))), "matrix", Take::row);
}
BENCHMARK(BM_ReadDataMatrix)->Apply(thread_counts);

void BM_ReadDataMatrixRows(benchmark::State& state) {
  read_file(state, data_matrix_text(static_cast<std::size_t>(state.range(0))), "rows", Take::rows);
}
BENCHMARK(BM_ReadDataMatrixRows)->Apply(thread_counts);

// A data file of the user's, SIZEPCA_BENCH_READ (the large run's, say), read whole as rows of as
// many numbers as its first line holds, as the analysis programs read it; skipped when unset.
void BM_ReadNamedFile(benchmark::State& state) {
  use_threads(state);
  const char* const name = std::getenv("SIZEPCA_BENCH_READ");
  if (name == nullptr) {
    state.SkipWithError("SIZEPCA_BENCH_READ names no file");
    return;
  }
  // Its size, the numbers on its first line, and its lines (LFs or CRs, whichever are more).
  std::size_t cols = 0;
  std::size_t count = 0;
  std::size_t lfs = 0, crs = 0;
  if (std::FILE* file = std::fopen(name, "rb")) {
    bool first_line = true, in_field = false;
    std::vector<char> part(1 << 20);
    for (std::size_t got; (got = std::fread(part.data(), 1, part.size(), file)) > 0;) {
      for (std::size_t i = 0; i < got; ++i) {
        const char c = part[i];
        lfs += c == '\n';
        crs += c == '\r';
        first_line = first_line && c != '\n' && c != '\r';
        const bool blank = c == ' ' || c == '\t' || c == ',';
        if (first_line && !blank && !in_field) ++cols;
        in_field = !blank;
      }
      count += got;
    }
    std::fclose(file);
  }
  if (cols == 0) {
    state.SkipWithError("the file named by SIZEPCA_BENCH_READ holds no numbers on its first line");
    return;
  }
  const auto bytes = static_cast<std::int64_t>(count);
  std::vector<float> rows((std::max(lfs, crs) + 1) * cols);
  std::size_t numbers = 0;
  for (auto _ : state) {
    const int fd = ::open(name, O_RDONLY);
    textio::NumberReader reader(fd);
    numbers = 0;
    for (;;) {
      const std::size_t read =
          reader.next_rows(rows.data() + numbers, cols, cols, (rows.size() - numbers) / cols);
      if (read == 0 || read % cols != 0) break;
      numbers += read;
    }
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers));
  numeric::set_thread_count(0);
}
BENCHMARK(BM_ReadNamedFile)
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The decoding alone of a part of a data file held in memory, on the calling thread: a part's
// size, as the reader decodes it (argument 0: the data-matrix text, 1: seven-digit values).
void BM_DecodeLines(benchmark::State& state) {
  constexpr std::size_t kPartValues = 1 << 15;
  const std::string text =
      state.range(0) == 0 ? data_matrix_text(kPartValues) : seven_digit_text(kPartValues);
  const std::string_view lines(text.data(), textio::complete_lines_length(text));
  textio::BlockNumbers numbers;
  for (auto _ : state) {
    textio::decode_lines_sequentially(lines, numbers);
    benchmark::DoNotOptimize(numbers.values.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers.values.size()));
}
BENCHMARK(BM_DecodeLines)->Arg(0)->Arg(1);

void BM_ReadFreeFormat(benchmark::State& state) {
  read_file(state, free_format_text(static_cast<std::size_t>(state.range(0))), "free", Take::row);
}
BENCHMARK(BM_ReadFreeFormat)->Apply(thread_counts);

void BM_ReadOneAtATime(benchmark::State& state) {
  read_file(state, free_format_text(static_cast<std::size_t>(state.range(0))), "single", Take::one);
}
BENCHMARK(BM_ReadOneAtATime)->Apply(thread_counts);

template <typename Write>
void write_file(benchmark::State& state, Write write) {
  use_threads(state);
  const std::vector<float> values = sample_values(static_cast<std::size_t>(state.range(0)));
  const fs::path path = scratch_file("out");
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
      state.SkipWithError("cannot create the output file");
      break;
    }
    textio::OutputChannel channel(textio::OutputChannel::Device::disk, fd, path.string());
    write(channel, values);
    channel.close();
    bytes = static_cast<std::int64_t>(fs::file_size(path));
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
  fs::remove(path);
  numeric::set_thread_count(0);
}

// The analysis files: one value a line in the free number format.
void BM_WriteFreeFormat(benchmark::State& state) {
  write_file(state, [](textio::OutputChannel& channel, const std::vector<float>& values) {
    textio::write_items(channel, static_cast<std::int64_t>(values.size()),
                        [&](std::int64_t i, auto& out) {
                          out.number(values[static_cast<std::size_t>(i)]);
                          out.end_line();
                        });
  });
}
BENCHMARK(BM_WriteFreeFormat)->Apply(thread_counts);

// The same through the channel one call at a time, as before the parallel writer.
void BM_WriteFreeFormatOneAtATime(benchmark::State& state) {
  write_file(state, [](textio::OutputChannel& channel, const std::vector<float>& values) {
    for (const float value : values) {
      channel.number(value);
      channel.end_line();
    }
  });
}
BENCHMARK(BM_WriteFreeFormatOneAtATime)->Args({kValues, 1})->Unit(benchmark::kMillisecond);

// SCORECUT's lines: ten scores through "####.#####" each.
void BM_WriteTemplate(benchmark::State& state) {
  write_file(state, [](textio::OutputChannel& channel, const std::vector<float>& values) {
    textio::write_items(channel, static_cast<std::int64_t>(values.size() / 10),
                        [&](std::int64_t i, auto& out) {
                          for (std::size_t k = 0; k < 10; ++k) {
                            out.text("  ");
                            out.number(values[static_cast<std::size_t>(i) * 10 + k], "####.#####");
                          }
                          out.line(" ");
                        });
  });
}
BENCHMARK(BM_WriteTemplate)->Apply(thread_counts);

}  // namespace
