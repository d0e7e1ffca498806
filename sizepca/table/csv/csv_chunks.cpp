// Cutting a CSV text into pieces of whole records, so that the pieces can be read at once on
// several threads and give what one reading from the start gives.
#include "sizepca/table/csv/csv_chunks.hpp"

#include <algorithm>

namespace sizepca {

namespace {

// Scans from `at` for a line feed outside quotes, with `quoted` the state at `at`; returns the
// position after it (or the end), counting the line feeds passed in `lines`.
std::size_t next_record_end(std::string_view text, std::size_t at, bool quoted,
                            std::size_t& lines) {
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') quoted = !quoted;
    if (c != '\n') continue;
    ++lines;
    if (!quoted) return at + 1;
  }
  return text.size();
}

}  // namespace

std::vector<CsvChunk> split_csv(std::string_view text, std::size_t first_line, std::size_t pieces) {
  std::vector<CsvChunk> chunks;
  if (pieces == 0) pieces = 1;
  const std::size_t size = text.size();
  std::size_t start = 0;
  std::size_t line = first_line;
  bool quoted = false;  // at `start`; always false at a cut
  for (std::size_t k = 1; k < pieces && start < size; ++k) {
    const std::size_t nominal = size / pieces * k;
    if (nominal <= start) continue;
    const std::string_view before = text.substr(start, nominal - start);
    const auto quotes = std::count(before.begin(), before.end(), '"');
    std::size_t lines = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t cut = next_record_end(text, nominal, quoted != (quotes % 2 == 1), lines);
    chunks.push_back({text.substr(start, cut - start), line, lines});
    line += lines;
    start = cut;
    quoted = false;
  }
  if (start < size) {
    const std::string_view rest = text.substr(start);
    chunks.push_back(
        {rest, line, static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\n'))});
  }
  return chunks;
}

std::size_t first_record_length(std::string_view text) {
  std::size_t lines = 0;
  return next_record_end(text, 0, false, lines);
}

}  // namespace sizepca
