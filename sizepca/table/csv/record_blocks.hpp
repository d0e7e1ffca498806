// A CSV file read in blocks of whole records, so that a large table is never in memory whole:
// each block ends where a record ends (or at the end of the file), and the next starts there.
// A regular file's block is read in parts on all threads, into one buffer kept from block to
// block.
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
  RecordBlocks(const RecordBlocks&) = delete;
  RecordBlocks& operator=(const RecordBlocks&) = delete;

  // The next block, empty at the end of the file; the view lasts until the next call. A read
  // error is a DataError.
  std::string_view next();

  // The bytes handed out so far.
  std::size_t bytes_read() const { return handed_out_; }

 private:
  // Reads up to `size` bytes of the file into the buffer after what it holds, fewer only at the
  // end of the file; counts their quotes into quotes_.
  std::size_t read_more(std::size_t size);

  InputFile& input_;
  std::size_t block_size_;
  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;            // bytes in the buffer
  std::size_t length_ = 0;          // of the block handed out, at the buffer's start
  std::size_t quotes_ = 0;          // in the buffer's bytes
  std::size_t offset_ = 0;          // in the file, of the next byte to read
  std::size_t carried_quotes_ = 0;  // in the bytes after the block handed out
  std::size_t handed_out_ = 0;
  bool at_end_ = false;
};

// Where the last record of `text` ends: just after its last line end outside quotes (a CR LF as
// one), when `text` starts where a record starts; 0 when it holds no whole record. A CR at the
// very end does not count, as its LF may follow. `quotes` is the count of quote characters in
// `text`.
std::size_t whole_records_length(std::string_view text, std::size_t quotes);
std::size_t whole_records_length(std::string_view text);

}  // namespace sizepca
