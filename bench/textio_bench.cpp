// Reading numbers with the reading rule and writing them in the free number format and through
// templates, on files in the system's temporary directory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "textio/number_format.hpp"
#include "textio/number_reader.hpp"
#include "textio/output_channel.hpp"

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

void read_file(benchmark::State& state, const std::string& text, const char* name) {
  const fs::path path = scratch_file(name);
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
      state.SkipWithError("cannot open the data file");
      break;
    }
    textio::NumberReader reader(fd);
    float sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += reader.next();
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
  fs::remove(path);
}

void BM_ReadDataMatrix(benchmark::State& state) {
  read_file(state, data_matrix_text(static_cast<std::size_t>(state.range(0))), "matrix");
}
BENCHMARK(BM_ReadDataMatrix)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_ReadFreeFormat(benchmark::State& state) {
  read_file(state, free_format_text(static_cast<std::size_t>(state.range(0))), "free");
}
BENCHMARK(BM_ReadFreeFormat)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

template <typename Write>
void write_file(benchmark::State& state, Write write) {
  const std::vector<float> values = sample_values(static_cast<std::size_t>(state.range(0)));
  const fs::path path = scratch_file("out");
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
      state.SkipWithError("cannot create the output file");
      break;
    }
    textio::OutputChannel channel(textio::OutputChannel::Device::disk, fd, path.string());
    for (const float value : values) write(channel, value);
    channel.close();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
  fs::remove(path);
}

void BM_WriteFreeFormat(benchmark::State& state) {
  write_file(state, [](textio::OutputChannel& channel, float value) {
    channel.number(value);
    channel.end_line();
  });
}
BENCHMARK(BM_WriteFreeFormat)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_WriteTemplate(benchmark::State& state) {
  write_file(state, [](textio::OutputChannel& channel, float value) {
    channel.number(value, "####.######");
  });
}
BENCHMARK(BM_WriteTemplate)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
