// A CSV file read in blocks of whole records, so that a large table is never in memory whole:
// each block ends where a record ends (or at the end of the file), and the next starts there.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "sizepca/table/files/input_file.hpp"

namespace sizepca {

class RecordBlocks {
 public:
  // Blocks of about `block_size` bytes; a record longer than that makes its block larger.
  RecordBlocks(InputFile& input, std::size_t block_size);

  // The next block, empty at the end of the file; the view lasts until the next call.
  std::string_view next();

  // The bytes handed out so far.
  std::size_t bytes_read() const { return handed_out_; }

 private:
  InputFile& input_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t size_ = 0;   // bytes in the buffer
  std::size_t start_ = 0;  // the first byte not yet handed out
  std::size_t handed_out_ = 0;
  bool at_end_ = false;
};

// Where the last record of `text` ends: just after its last line end outside quotes (a CR LF as
// one), when `text` starts where a record starts; 0 when it holds no whole record. A CR at the
// very end does not count, as its LF may follow.
std::size_t whole_records_length(std::string_view text);

}  // namespace sizepca
