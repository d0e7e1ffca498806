// Whole lines of a data file turned into numbers by the reading rule, in pieces on all threads.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace textio {

// After a line end (LF, or CR not followed by LF or NUL) a field of the reading rule has always
// ended and the next begins: the point where a block of text can be cut. The length of the
// longest start of `text` that ends at such a point, 0 when there is none.
std::size_t complete_lines_length(std::string_view text);

// The first such point just after a line end at or after `from`, or npos. A CR as the last byte
// of `text` is no such point: the byte after it decides.
std::size_t next_cut(std::string_view text, std::size_t from);

// The numbers of a text that ends at such a point, as a sequential read takes them: `values` in
// order, up to a field beyond the float range when `overflow` is set.
struct BlockNumbers {
  std::vector<float> values;
  bool overflow = false;
};

// Decodes `text` in pieces cut at line ends, one piece a thread at a time, into the first pieces
// of `pieces` (kept from block to block for their buffers); returns how many hold the text. Their
// numbers in order are the text's, up to a field beyond the float range when the last one's
// `overflow` is set.
std::size_t decode_lines(std::string_view text, std::vector<BlockNumbers>& pieces);

// The same in the calling thread: the plain loop the pieces follow.
void decode_lines_sequentially(std::string_view text, BlockNumbers& out);

}  // namespace textio
