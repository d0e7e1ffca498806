// The reading rule: numbers taken from a text file as a flat stream of fields.
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <cstdint>

#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "textio/number_block.hpp"

namespace textio {

class PartBuffers;

namespace number_reading {
struct FilePart;
struct PieceCopy;
}  // namespace number_reading

class NumberReader {
 public:
  using here = std::source_location;

  // Reads the open descriptor `fd` (the reader closes it).
  explicit NumberReader(int fd);
  // Reads the bytes of `text`, as if they were a file's.
  static NumberReader from_text(std::string_view text);
  NumberReader(NumberReader&&) noexcept;
  NumberReader& operator=(NumberReader&&) = delete;
  ~NumberReader();

  // The next field as a number. Blanks and tabs before and after a field are skipped; a field
  // ends at a blank, tab, comma, CR, LF or the end of the file; NUL bytes are ignored; one comma
  // or one line end (CR, CR LF or LF) after the field is consumed. A field with no number reads
  // as 0; no field left is "Input past end of file"; beyond the float range is "Overflow".
  float next(here where = here::current());

  // Up to `count` numbers into `values`, stopping before a field that fails; how many were read.
  // The next read after a short one raises that failure.
  std::size_t next_many(float* values, std::size_t count, here where = here::current());

  // Up to `rows` rows of `cols` numbers, row r into `first + r x stride`, the decoded numbers
  // copied into their places on the threads; how many numbers were read. Fewer whole rows (at
  // least one) when the numbers decoded so far end, so that the caller deals with them before a
  // device error in the rest of the file is raised, where a read row by row raises it. Fewer
  // than a whole row only before a field that fails, as next_many.
  std::size_t next_rows(float* first, std::size_t stride, std::size_t cols, std::size_t rows,
                        here where = here::current());
  // The same, and `low` tells whether any number read is not above `floor`: a caller that looks
  // for such numbers need not look through rows that hold none.
  std::size_t next_rows(float* first, std::size_t stride, std::size_t cols, std::size_t rows,
                        float floor, bool& low, here where = here::current());

  void close() noexcept;

 private:
  NumberReader() = default;
  bool have_decoded(here where);
  bool decode_file_block(here where);
  float next_field(here where);
  struct Rows;
  std::size_t read_rows(const Rows& layout, std::size_t rows, bool& low, here where);
  std::size_t take_decoded(const Rows& rows, std::size_t done, std::size_t total, bool& stop,
                           bool& low);
  bool can_decode_ahead() const;
  void copy_and_decode_ahead(const Rows& rows, const std::vector<number_reading::PieceCopy>& copies,
                             std::vector<unsigned char>& lows, std::size_t parts);
  std::size_t block_parts() const;
  number_reading::FilePart decode_part(std::uint64_t from, std::size_t p, PartBuffers& buffers,
                                       BlockNumbers& out) const;
  bool use_file_block(const std::vector<number_reading::FilePart>& found, std::size_t first);
  int peek(here where);
  void refill(here where);
  std::size_t read_stream(here where);
  std::size_t read_at_offset(here where);

  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  // Where the next block of a regular file starts; -1 for a stream read as it comes.
  off_t offset_ = -1;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::string field_;
  // Numbers decoded ahead from the whole lines of the buffer or of a file's block (after those
  // carried over from the block before), in pieces: the first `used_` of `pieces_`, taken up to
  // `taken_` in piece `piece_`.
  std::vector<BlockNumbers> pieces_;
  std::size_t used_ = 0;
  std::size_t piece_ = 0;
  std::size_t taken_ = 0;
  // The failure met after the numbers decoded or read so far, raised by the next read.
  std::string pending_;
  // Whether a regular file's whole lines are still read and decoded in parts on the threads,
  // each part into a buffer of `part_buffers_` (until the end of the file or a line longer than
  // a part allows; then it is read a block at a time into `buffer_`).
  bool decoding_file_ = false;
  std::vector<std::string> part_buffers_;
  // The next block's numbers, decoded while the rows take the last one's, after the numbers
  // carried over from it; and whether a read of that block failed.
  std::vector<BlockNumbers> ahead_;
  bool failed_ahead_ = false;
};

}  // namespace textio
