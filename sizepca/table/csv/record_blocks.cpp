// A CSV file read in blocks of whole records.
#include "sizepca/table/csv/record_blocks.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "numeric/parallel.hpp"

namespace sizepca {

namespace {

// A block is read in parts of at least this much, each part by one thread: the copy out of the
// page cache and the first touch of the buffer's pages then run on all of them.
constexpr std::size_t kMinReadPart = 1 << 20;
// Room for the start of a record that a block leaves to the next, so that the buffer seldom
// grows.
constexpr std::size_t kCarriedRoom = 1 << 16;
// Near the end of a large file the blocks shrink, halving what is left down to this much, so
// that the work on the last block, which nothing overlaps, stays short.
constexpr std::size_t kSmallestLastBlock = std::size_t{8} << 20;

std::size_t quotes_in(const char* text, std::size_t size) {
  return static_cast<std::size_t>(std::count(text, text + size, '"'));
}

}  // namespace

std::size_t whole_records_length(std::string_view text, std::size_t quotes) {
  // Quotes come in pairs in a well-quoted text: a line end is outside quotes when an even
  // number of them stands before it, counted here back from the end.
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

std::size_t whole_records_length(std::string_view text) {
  return whole_records_length(text, quotes_in(text.data(), text.size()));
}

RecordBlocks::RecordBlocks(InputFile& input, std::size_t block_size)
    : input_(input), block_size_(block_size) {
  // A file smaller than a block gets a buffer of its size (and a byte to see its end).
  if (input.size_at_start() > 0) block_size_ = std::min(block_size_, input.size_at_start() + 1);
  block_size_ = std::max<std::size_t>(block_size_, 1);
}

std::size_t RecordBlocks::read_more(std::size_t size) {
  char* into = data_.get() + size_;
  if (!input_.is_regular()) {
    const std::size_t got = input_.read(into, size);
    quotes_ += quotes_in(into, got);
    return got;
  }
  // Each part is read whole unless the file ends in it; the bytes count up to the first part
  // that came short (a later part holds nothing then, unless the file grew meanwhile, which
  // the check at the end of the reading reports).
  const std::size_t parts = numeric::text_pieces(size, kMinReadPart);
  const std::size_t part_size = (size + parts - 1) / parts;
  std::vector<std::size_t> got(parts, 0);
  std::vector<std::size_t> quotes(parts, 0);
  numeric::parallel_for(0, static_cast<std::int64_t>(parts), [&](std::int64_t piece) {
    const auto k = static_cast<std::size_t>(piece);
    const std::size_t first = std::min(size, k * part_size);
    const std::size_t wanted = std::min(size, first + part_size) - first;
    got[k] = input_.read_at(into + first, wanted, offset_ + first);
    quotes[k] = quotes_in(into + first, got[k]);
  });
  std::size_t total = 0;
  for (std::size_t k = 0; k < parts; ++k) {
    total += got[k];
    quotes_ += quotes[k];
    if (got[k] < std::min(size, (k + 1) * part_size) - std::min(size, k * part_size)) break;
  }
  offset_ += total;
  return total;
}

std::string_view RecordBlocks::next() {
  // What the block handed out left, the start of a record, moves to the front.
  const std::size_t left = size_ - length_;
  if (left > 0) std::memmove(data_.get(), data_.get() + length_, left);
  quotes_ = carried_quotes_;
  size_ = left;
  length_ = 0;
  for (;;) {
    if (!at_end_) {
      if (capacity_ < size_ + block_size_) {
        const std::size_t larger = std::max(
            size_ + block_size_, capacity_ == 0 ? block_size_ + kCarriedRoom : capacity_ * 2);
        auto grown = std::make_unique_for_overwrite<char[]>(larger);
        if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
        data_ = std::move(grown);
        capacity_ = larger;
      }
      std::size_t wanted = block_size_;
      const std::size_t file_size = input_.size_at_start();
      if (block_size_ > kSmallestLastBlock && file_size > offset_ &&
          file_size - offset_ < 2 * block_size_) {
        wanted = std::max(kSmallestLastBlock, (file_size - offset_) / 2);
      }
      const std::size_t got = read_more(wanted);
      size_ += got;
      at_end_ = got < wanted;
    }
    const std::string_view text(data_.get(), size_);
    const std::size_t length = at_end_ ? size_ : whole_records_length(text, quotes_);
    // A record longer than the block: more of the file after it.
    if (length == 0 && !at_end_) continue;
    length_ = length;
    break;
  }
  handed_out_ += length_;
  carried_quotes_ = quotes_in(data_.get() + length_, size_ - length_);
  return {data_.get(), length_};
}

}  // namespace sizepca
