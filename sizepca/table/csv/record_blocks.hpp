// A CSV file read in blocks of whole records, so that a large table is never in memory whole:
// each block ends where a record ends (or at the end of the file), and the next starts there.
// The next block is read while the caller works on the one it has.
#pragma once

#include <cstddef>
#include <future>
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
  // error is raised by the call that would have returned its block.
  std::string_view next();

  // The bytes handed out so far.
  std::size_t bytes_read() const { return handed_out_; }

 private:
  struct Buffer {
    std::unique_ptr<char[]> data;
    std::size_t capacity = 0;
    std::size_t size = 0;  // bytes in it
  };

  // Fills `to` with what `from` holds after `from_start` and then the file, up to its capacity
  // or the end of the file; returns the length of the whole records at its start.
  std::size_t fill(Buffer& to, const Buffer& from, std::size_t from_start);

  InputFile& input_;
  std::size_t block_size_;
  Buffer current_;          // the block handed out, and the start of the next record after it
  Buffer spare_;            // the next block, being read
  std::size_t length_ = 0;  // of the block handed out
  std::size_t handed_out_ = 0;
  bool started_ = false;
  bool at_end_ = false;
  // The read of the next block: the last member, so that a read under way ends first.
  std::future<std::size_t> ahead_;
};

// Where the last record of `text` ends: just after its last line end outside quotes (a CR LF as
// one), when `text` starts where a record starts; 0 when it holds no whole record. A CR at the
// very end does not count, as its LF may follow.
std::size_t whole_records_length(std::string_view text);

}  // namespace sizepca
