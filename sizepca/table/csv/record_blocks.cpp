// A CSV file read in blocks of whole records.
#include "sizepca/table/csv/record_blocks.hpp"

#include <algorithm>
#include <cstring>

#include "sizepca/table/files/beside.hpp"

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
    : input_(input), block_size_(block_size) {
  // A file smaller than a block gets a buffer of its size (and a byte to see its end).
  if (input.size_at_start() > 0) block_size_ = std::min(block_size_, input.size_at_start() + 1);
  block_size_ = std::max<std::size_t>(block_size_, 1);
}

std::size_t RecordBlocks::fill(Buffer& to, const Buffer& from, std::size_t from_start) {
  const std::size_t left = from.size - from_start;
  const std::size_t wanted_capacity = std::max(block_size_, from.capacity);
  if (to.capacity < wanted_capacity) {
    to.data = std::make_unique_for_overwrite<char[]>(wanted_capacity);
    to.capacity = wanted_capacity;
  }
  // What the last block left, the start of a record, comes first.
  if (left > 0) std::memcpy(to.data.get(), from.data.get() + from_start, left);
  to.size = left;
  for (;;) {
    if (!at_end_ && to.size < to.capacity) {
      const std::size_t wanted = to.capacity - to.size;
      const std::size_t got = input_.read(to.data.get() + to.size, wanted);
      to.size += got;
      at_end_ = got < wanted;
    }
    const std::string_view text(to.data.get(), to.size);
    const std::size_t length = at_end_ ? to.size : whole_records_length(text);
    if (length > 0 || at_end_) return length;
    // One record fills the buffer: a larger one holds it.
    auto larger = std::make_unique_for_overwrite<char[]>(to.capacity * 2);
    std::memcpy(larger.get(), to.data.get(), to.size);
    to.data = std::move(larger);
    to.capacity *= 2;
  }
}

std::string_view RecordBlocks::next() {
  if (!started_) {
    started_ = true;
    length_ = fill(current_, current_, 0);
  } else if (ahead_.valid()) {
    length_ = ahead_.get();
    std::swap(current_, spare_);
  } else {
    return {};
  }
  handed_out_ += length_;
  // The block after this one is read meanwhile; it starts with what this one leaves.
  if (!at_end_) {
    ahead_ = run_beside([this] { return fill(spare_, current_, length_); });
  }
  return {current_.data.get(), length_};
}

}  // namespace sizepca
