// A CSV file read in blocks of whole records.
#include "sizepca/table/csv/record_blocks.hpp"

#include <algorithm>
#include <cstring>

namespace sizepca {

std::size_t whole_records_length(std::string_view text) {
  // Quotes come in pairs in a well-quoted text: a line end is outside quotes when an even
  // number of them stands before it, counted here back from the end.
  const auto quotes = static_cast<std::size_t>(std::count(text.begin(), text.end(), '"'));
  std::size_t after = 0;
  for (std::size_t at = text.size(); at-- > 0;) {
    const char c = text[at];
    if (c == '"') {
      ++after;
    } else if ((c == '\n' || (c == '\r' && at + 1 < text.size())) && (quotes - after) % 2 == 0) {
      return at + 1;
    }
  }
  return 0;
}

RecordBlocks::RecordBlocks(InputFile& input, std::size_t block_size)
    : input_(input), capacity_(block_size) {
  // A file smaller than a block gets a buffer of its size (and a byte to see its end).
  if (input.size_at_start() > 0) capacity_ = std::min(capacity_, input.size_at_start() + 1);
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
}

std::string_view RecordBlocks::next() {
  // What the last block left, the start of a record, moves to the front.
  std::memmove(buffer_.get(), buffer_.get() + start_, size_ - start_);
  size_ -= start_;
  start_ = 0;
  for (;;) {
    if (!at_end_ && size_ < capacity_) {
      const std::size_t wanted = capacity_ - size_;
      const std::size_t got = input_.read(buffer_.get() + size_, wanted);
      size_ += got;
      at_end_ = got < wanted;
    }
    const std::string_view text(buffer_.get(), size_);
    const std::size_t length = at_end_ ? size_ : whole_records_length(text);
    if (length > 0 || at_end_) {
      start_ = length;
      handed_out_ += length;
      return text.substr(0, length);
    }
    // One record fills the buffer: a larger one holds it.
    auto larger = std::make_unique_for_overwrite<char[]>(capacity_ * 2);
    std::memcpy(larger.get(), buffer_.get(), size_);
    buffer_ = std::move(larger);
    capacity_ *= 2;
  }
}

}  // namespace sizepca
