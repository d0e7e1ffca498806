// A CSV file read in blocks of whole records, so that a large table is never in memory whole:
// each block ends where a record ends (or at the end of the file), and the next starts there.
// A regular file's block is read in parts on all threads into one of two buffers kept from
// block to block; the caller may have the next block's parts read, into the other buffer, on the
// threads that work on the block before.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

#include "sizepca/table/files/input_file.hpp"

namespace sizepca {

class RecordBlocks {
 public:
  // Blocks of about `block_size` bytes; a record longer than that makes its block larger.
  RecordBlocks(InputFile& input, std::size_t block_size);
  RecordBlocks(const RecordBlocks&) = delete;
  RecordBlocks& operator=(const RecordBlocks&) = delete;

  // The next block, empty at the end of the file; the view lasts until the next call. A read
  // error is a DataError, thrown by the call that hands out the block it was met in.
  std::string_view next();

  // The parts of the next block that read_ahead() takes, valid until next(): none at the
  // file's end or for a file that is not a regular one.
  std::size_t parts_ahead() const { return ahead_.parts; }
  // Reads part `part` of the next block while the block handed out is still in use: each part
  // once, on any thread, all of them before next() is called. next() reads the parts not read
  // and throws a read error met in any.
  void read_ahead(std::size_t part);

  // The bytes handed out so far.
  std::size_t bytes_read() const { return handed_out_; }

 private:
  // Reads up to `size` bytes of the file into the buffer after what it holds, fewer only at the
  // end of the file; counts their quotes into quotes_.
  std::size_t read_more(std::size_t size);
  // The bytes read of parts that together hold `size` bytes, up to the first that came short;
  // their quotes are counted into quotes_.
  std::size_t parts_read(std::size_t size, std::size_t part_size,
                         const std::vector<std::size_t>& got,
                         const std::vector<std::size_t>& quotes);
  // The bytes to ask for next: a block, or less near the end of a large file.
  std::size_t wanted() const;
  // Sets up the reading of the next block of a regular file into spare_, after the bytes the
  // block handed out left, unless the file has ended.
  void prepare_ahead();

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
  // The buffer the next block is read into, and its parts.
  std::unique_ptr<char[]> spare_;
  std::size_t spare_capacity_ = 0;
  struct Ahead {
    std::size_t parts = 0;    // 0: nothing read ahead
    std::size_t carried = 0;  // the bytes at the spare buffer's start, before those read
    std::size_t size = 0;     // the bytes asked for
    std::size_t part_size = 0;
    std::vector<std::size_t> got;
    std::vector<std::size_t> quotes;
    std::vector<std::exception_ptr> failures;
    std::vector<char> done;
  } ahead_;
};

// Where the last record of `text` ends: just after its last line end outside quotes (a CR LF as
// one), when `text` starts where a record starts; 0 when it holds no whole record. A CR at the
// very end does not count, as its LF may follow. `quotes` is the count of quote characters in
// `text`.
std::size_t whole_records_length(std::string_view text, std::size_t quotes);
std::size_t whole_records_length(std::string_view text);

}  // namespace sizepca
