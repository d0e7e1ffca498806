// Cutting a CSV text into pieces of whole records, so that the pieces can be read at once on
// several threads and give what one reading from the start gives.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace sizepca {

// A line ends at LF, at CR LF, or at a CR alone (as old spreadsheet exports write it): each is
// one line end, inside quotes or outside.
inline bool is_line_end_char(char c) {
  return c == '\n' || c == '\r';
}

// The line ends in `text`, a CR LF as one. A CR at the very end counts as a line end of its own.
std::size_t count_line_ends(std::string_view text);

struct CsvChunk {
  std::string_view text;
  std::size_t first_line = 1;  // the line number of the piece's first line in the file
  std::size_t lines = 0;       // the line ends in it: about its records, to reserve room
};

// Cuts `text`, whose first line is line `first_line`, into at most `pieces` pieces of about
// equal size. Each cut lies just after a line end outside quotes (an even number of quote
// characters before it), where a record ends under RFC 4180 quoting; never between the CR and
// the LF of a CR LF.
std::vector<CsvChunk> split_csv(std::string_view text, std::size_t first_line, std::size_t pieces);

// The first record of `text`, its line end included (the whole text when it has no line end
// outside quotes).
CsvChunk first_record(std::string_view text, std::size_t first_line);

}  // namespace sizepca
