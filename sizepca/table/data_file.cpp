// Writing a matrix text file that the programs read: one row a line, blanks between values,
// CR LF line ends, each value the shortest text that reads back to the same float.
#include "sizepca/table/data_file.hpp"

#include <algorithm>
#include <vector>

#include "sizepca/table/atomic_file.hpp"
#include "sizepca/table/csv_writer.hpp"
#include "sizepca/table/parallel.hpp"

namespace sizepca {

namespace {
// About this many values are formatted at a time by one thread.
constexpr std::size_t kBlockValues = 1 << 19;
}  // namespace

void append_data_row(std::string& out, const float* values, std::size_t count) {
  for (std::size_t j = 0; j < count; ++j) {
    if (j > 0) out += ' ';
    append_float(out, values[j]);
  }
  out += "\r\n";
}

void write_data_rows(AtomicFile& file, const float* values, std::size_t rows, std::size_t columns) {
  const std::size_t block_rows =
      std::max<std::size_t>(1, kBlockValues / std::max<std::size_t>(1, columns));
  // A batch of blocks at a time keeps the text in memory to a few blocks a core.
  std::vector<std::string> blocks(worker_count());
  for (std::size_t first = 0; first < rows; first += block_rows * blocks.size()) {
    for_each_piece(blocks.size(), [&](std::size_t b) {
      std::string& text = blocks[b];
      text.clear();
      const std::size_t begin = std::min(rows, first + b * block_rows);
      const std::size_t end = std::min(rows, begin + block_rows);
      for (std::size_t i = begin; i < end; ++i)
        append_data_row(text, values + i * columns, columns);
    });
    for (const std::string& text : blocks) file.write(text);
  }
}

}  // namespace sizepca
