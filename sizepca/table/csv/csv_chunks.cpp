// Cutting a CSV text into pieces of whole records, so that the pieces can be read at once on
// several threads and give what one reading from the start gives.
#include "sizepca/table/csv/csv_chunks.hpp"

#include <algorithm>

namespace sizepca {

namespace {

// The position after the line end that starts at `at` (a CR LF is one).
std::size_t after_line_end(std::string_view text, std::size_t at) {
  if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') return at + 2;
  return at + 1;
}

// Scans from `at` for a line end outside quotes, with `quoted` the state at `at`; returns the
// position after it (or the end), counting the line ends passed in `lines`. `at` must not lie
// between a CR and its LF.
std::size_t next_record_end(std::string_view text, std::size_t at, bool quoted,
                            std::size_t& lines) {
  while (at < text.size()) {
    const char c = text[at];
    if (c == '"') quoted = !quoted;
    if (!is_line_end_char(c)) {
      ++at;
      continue;
    }
    ++lines;
    at = after_line_end(text, at);
    if (!quoted) return at;
  }
  return text.size();
}

}  // namespace

// Every LF, and every CR but those of a CR LF: two vectorised counts, and a look after each CR
// only where there are any.
std::size_t count_line_ends(std::string_view text) {
  auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  for (std::size_t cr = text.find('\r'); cr != std::string_view::npos;
       cr = text.find('\r', cr + 1)) {
    if (cr + 1 == text.size() || text[cr + 1] != '\n') ++lines;
  }
  return lines;
}

std::vector<CsvChunk> split_csv(std::string_view text, std::size_t first_line, std::size_t pieces) {
  std::vector<CsvChunk> chunks;
  if (pieces == 0) pieces = 1;
  const std::size_t size = text.size();
  std::size_t start = 0;
  std::size_t line = first_line;
  for (std::size_t k = 1; k < pieces && start < size; ++k) {
    std::size_t nominal = size / pieces * k;
    if (nominal <= start) continue;
    // Never from between a CR and its LF: the LF would count as a line end of its own.
    if (text[nominal - 1] == '\r' && text[nominal] == '\n') --nominal;
    if (nominal <= start) continue;
    const std::string_view before = text.substr(start, nominal - start);
    const auto quotes = std::count(before.begin(), before.end(), '"');
    std::size_t lines = count_line_ends(before);
    const std::size_t cut = next_record_end(text, nominal, quotes % 2 == 1, lines);
    chunks.push_back({text.substr(start, cut - start), line, lines});
    line += lines;
    start = cut;
  }
  if (start < size) {
    const std::string_view rest = text.substr(start);
    chunks.push_back({rest, line, count_line_ends(rest)});
  }
  return chunks;
}

CsvChunk first_record(std::string_view text, std::size_t first_line) {
  std::size_t lines = 0;
  const std::size_t end = next_record_end(text, 0, false, lines);
  return {text.substr(0, end), first_line, lines};
}

}  // namespace sizepca
