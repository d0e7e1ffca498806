// Cutting a CSV text into pieces of whole records, so that the pieces can be read at once on
// several threads and give what one reading from the start gives.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace sizepca {

struct CsvChunk {
  std::string_view text;
  std::size_t first_line = 1;  // the line number of the piece's first line in the file
  std::size_t lines = 0;       // the line feeds in it: about its records, to reserve room
};

// Cuts `text`, whose first line is line `first_line`, into at most `pieces` pieces of about
// equal size. Each cut lies just after a line feed outside quotes (an even number of quote
// characters before it), where a record ends under RFC 4180 quoting.
std::vector<CsvChunk> split_csv(std::string_view text, std::size_t first_line, std::size_t pieces);

// The length of the first record, its line end included (the whole text when it has no line end
// outside quotes).
std::size_t first_record_length(std::string_view text);

}  // namespace sizepca
