// Cutting a CSV text into pieces of whole records, so that the pieces can be read at once on
// several threads and give what one reading from the start gives.
#include "sizepca/table/csv/csv_chunks.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "numeric/parallel.hpp"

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

// Where next_record_end(text, at, false, lines) would end, found with vectorised searches:
// the position after the first line end from `at` on (the end when there is none) and the line
// ends passed, or nothing when a quote stands before that line end (the plain search then
// decides).
struct PlainRecordEnd {
  bool found = false;
  std::size_t end = 0;
  std::size_t lines = 0;
};

PlainRecordEnd plain_record_end(std::string_view text, std::size_t at) {
  const char* const from = text.data() + at;
  const std::size_t rest = text.size() - at;
  const void* lf = std::memchr(from, '\n', rest);
  const std::size_t window =
      lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : rest;
  const void* cr = std::memchr(from, '\r', window);
  const std::size_t first_end =
      cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - from) : window;
  if (std::memchr(from, '"', first_end) != nullptr) return {};
  if (first_end == rest) return {true, text.size(), 0};
  return {true, after_line_end(text, at + first_end), 1};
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
  if (pieces == 0) pieces = 1;
  const std::size_t size = text.size();
  // The nominal cuts at equal distances, never between a CR and its LF (the LF would count as a
  // line end of its own), and the quotes and line ends of each stretch between them, counted on
  // all threads: the quotes before a nominal cut tell whether it lies inside a quoted cell.
  std::vector<std::size_t> bounds(pieces + 1, size);
  bounds[0] = 0;
  for (std::size_t k = 1; k < pieces; ++k) {
    std::size_t nominal = size / pieces * k;
    if (nominal > 0 && nominal < size && text[nominal - 1] == '\r' && text[nominal] == '\n') {
      --nominal;
    }
    bounds[k] = std::max(nominal, bounds[k - 1]);
  }
  // Each thread also finds the record end after its stretch's start as if no quoted cell were
  // open there, so that the cuts outside quotes, nearly all of them, need no scan on one thread.
  std::vector<std::size_t> quotes(pieces);
  std::vector<std::size_t> lines(pieces);
  std::vector<PlainRecordEnd> plain_ends(pieces);
  numeric::parallel_for(0, static_cast<std::int64_t>(pieces), [&](std::int64_t piece) {
    const auto k = static_cast<std::size_t>(piece);
    const std::string_view stretch = text.substr(bounds[k], bounds[k + 1] - bounds[k]);
    quotes[k] = static_cast<std::size_t>(std::count(stretch.begin(), stretch.end(), '"'));
    lines[k] = count_line_ends(stretch);
    if (k > 0 && bounds[k] < size) plain_ends[k] = plain_record_end(text, bounds[k]);
  });
  // Each cut moves on from its nominal place to the end of the record there.
  std::vector<CsvChunk> chunks;
  std::size_t start = 0;
  std::size_t line = first_line;
  std::size_t quotes_before = 0;   // in text[0, bounds[k])
  std::size_t lines_before = 0;    // the same for line ends
  std::size_t lines_to_start = 0;  // the line ends in text[0, start)
  for (std::size_t k = 1; k < pieces; ++k) {
    quotes_before += quotes[k - 1];
    lines_before += lines[k - 1];
    const std::size_t nominal = bounds[k];
    if (nominal <= start) continue;
    std::size_t passed = 0;
    std::size_t cut = 0;
    if (quotes_before % 2 == 0 && plain_ends[k].found) {
      cut = plain_ends[k].end;
      passed = plain_ends[k].lines;
    } else {
      cut = next_record_end(text, nominal, quotes_before % 2 == 1, passed);
    }
    const std::size_t chunk_lines = lines_before + passed - lines_to_start;
    chunks.push_back({text.substr(start, cut - start), line, chunk_lines});
    line += chunk_lines;
    lines_to_start += chunk_lines;
    start = cut;
  }
  if (start < size) {
    const std::size_t all_lines = lines_before + lines[pieces - 1];
    chunks.push_back({text.substr(start), line, all_lines - lines_to_start});
  }
  return chunks;
}

CsvChunk first_record(std::string_view text, std::size_t first_line) {
  std::size_t lines = 0;
  const std::size_t end = next_record_end(text, 0, false, lines);
  return {text.substr(0, end), first_line, lines};
}

}  // namespace sizepca
