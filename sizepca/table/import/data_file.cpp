// Writing rows of numbers: as a matrix text file that the programs read (one row a line, blanks
// between values, CR LF), or as CSV lines, each value the shortest text that reads back to the
// same float; large tables are formatted on all cores.
#include "sizepca/table/import/data_file.hpp"

#include <algorithm>
#include <future>
#include <vector>

#include "numeric/parallel.hpp"
#include "sizepca/table/csv/csv_writer.hpp"

namespace sizepca {

namespace {
// About this many values are formatted at a time by one thread.
constexpr std::size_t kBlockValues = 1 << 19;
}  // namespace

void append_data_row(std::string& out, const float* values, std::size_t count) {
  append_row(out, values, count, ' ', "\r\n");
}

void append_row(std::string& out, const float* values, std::size_t count, char separator,
                std::string_view line_end) {
  // Room for the longest row, written in place and cut to its length.
  const std::size_t start = out.size();
  out.resize(start + count * (kMaxFloatText + 1) + line_end.size());
  char* at = out.data() + start;
  for (std::size_t j = 0; j < count; ++j) {
    if (j > 0) *at++ = separator;
    at = write_float(at, values[j]);
  }
  at = std::copy(line_end.begin(), line_end.end(), at);
  out.resize(static_cast<std::size_t>(at - out.data()));
}

void write_rows(std::size_t rows, std::size_t values_per_row,
                const std::function<void(std::size_t, std::string&)>& format_row,
                const std::function<void(std::string_view)>& write) {
  const std::size_t block_rows =
      std::max<std::size_t>(1, kBlockValues / std::max<std::size_t>(1, values_per_row));
  // A batch of blocks at a time keeps a few blocks a core in memory; one batch is written while
  // the next is formatted.
  const std::size_t batch_rows = block_rows * static_cast<std::size_t>(numeric::thread_count());
  auto format = [&](std::size_t first, std::vector<std::string>& blocks) {
    numeric::parallel_for(0, static_cast<std::int64_t>(blocks.size()), [&](std::int64_t piece) {
      const auto b = static_cast<std::size_t>(piece);
      std::string& text = blocks[b];
      text.clear();
      const std::size_t begin = std::min(rows, first + b * block_rows);
      const std::size_t end = std::min(rows, begin + block_rows);
      for (std::size_t i = begin; i < end; ++i) format_row(i, text);
    });
  };
  std::vector<std::string> current(static_cast<std::size_t>(numeric::thread_count()));
  std::vector<std::string> next(static_cast<std::size_t>(numeric::thread_count()));
  format(0, current);
  for (std::size_t first = 0; first < rows; first += batch_rows) {
    auto writing = std::async(std::launch::async, [&] {
      for (const std::string& text : current) write(text);
    });
    if (first + batch_rows < rows) format(first + batch_rows, next);
    writing.get();
    std::swap(current, next);
  }
}

}  // namespace sizepca
