// Records of a text without quote characters, read as the CSV reader reads them from between
// records, without its parser: lines end at LF, CR LF or a CR alone; a line of blanks alone is
// no record; the cells lie between delimiters, with the blanks around each dropped.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace sizepca {

// The blanks the reader drops around a cell: spaces, and tabs unless they delimit cells.
inline bool is_cell_blank(char c, char delimiter) {
  return c == ' ' || (c == '\t' && delimiter != '\t');
}

// Where the cell that starts at `at` ends: at the next delimiter, or at `end`.
inline const char* plain_cell_end(const char* at, const char* end, char delimiter) {
  const void* found = std::memchr(at, delimiter, static_cast<std::size_t>(end - at));
  return found != nullptr ? static_cast<const char*>(found) : end;
}

// The cell from `at` (its leading blanks dropped) to `cell_end`, its trailing blanks dropped.
inline std::string_view plain_cell(const char* at, const char* cell_end, char delimiter) {
  while (cell_end > at && is_cell_blank(cell_end[-1], delimiter)) --cell_end;
  return {at, static_cast<std::size_t>(cell_end - at)};
}

// Reads the whole lines of `text` (no quote characters in it; not the file's first line, which
// may start with a byte-order mark), whose first line is line `line`. For each record,
// `cells.take_cell(at, line_end, line)` takes the cell starting at `at` (after its leading blanks)
// and returns where it ends, at a delimiter or at `line_end`; `cells.record_end()` follows its last
// cell. Returns the text after the last line end, a line without one, with `line` its number.
template <class Cells>
std::string_view read_plain_records(std::string_view text, char delimiter, std::size_t& line,
                                    Cells& cells) {
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  // The next LF and the next CR, each looked for again only once passed.
  const char* lf = static_cast<const char*>(std::memchr(at, '\n', text.size()));
  const char* cr = static_cast<const char*>(std::memchr(at, '\r', text.size()));
  if (lf == nullptr) lf = end;
  if (cr == nullptr) cr = end;
  while (at < end) {
    const char* line_end = lf < cr ? lf : cr;
    if (line_end == end) break;
    const char* next = line_end + 1;
    if (*line_end == '\r' && next < end && *next == '\n') ++next;
    const char* cell = at;
    while (cell < line_end && is_cell_blank(*cell, delimiter)) ++cell;
    if (cell < line_end) {
      for (;;) {
        const char* cell_end = cells.take_cell(cell, line_end, line);
        if (cell_end == line_end) break;
        cell = cell_end + 1;
        while (cell < line_end && is_cell_blank(*cell, delimiter)) ++cell;
      }
      cells.record_end();
    }
    ++line;
    at = next;
    if (lf < at) {
      lf = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
      if (lf == nullptr) lf = end;
    }
    if (cr < at) {
      cr = static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(end - at)));
      if (cr == nullptr) cr = end;
    }
  }
  return {at, static_cast<std::size_t>(end - at)};
}

}  // namespace sizepca
