// A CSV file read in blocks of whole records.
#include "sizepca/table/csv/record_blocks.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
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

namespace {

// The bytes from part `k` on of `size` bytes read in parts of `part_size`.
std::size_t part_start(std::size_t size, std::size_t part_size, std::size_t k) {
  return std::min(size, k * part_size);
}

}  // namespace

std::size_t RecordBlocks::read_more(std::size_t size) {
  char* into = data_.get() + size_;
  if (!input_.is_regular()) {
    const std::size_t got = input_.read(into, size);
    quotes_ += quotes_in(into, got);
    return got;
  }
  const std::size_t parts = numeric::text_pieces(size, kMinReadPart);
  const std::size_t part_size = (size + parts - 1) / parts;
  std::vector<std::size_t> got(parts, 0);
  std::vector<std::size_t> quotes(parts, 0);
  numeric::parallel_for(0, static_cast<std::int64_t>(parts), [&](std::int64_t piece) {
    const auto k = static_cast<std::size_t>(piece);
    const std::size_t first = part_start(size, part_size, k);
    const std::size_t wanted = part_start(size, part_size, k + 1) - first;
    got[k] = input_.read_at(into + first, wanted, offset_ + first);
    quotes[k] = quotes_in(into + first, got[k]);
  });
  const std::size_t total = parts_read(size, part_size, got, quotes);
  offset_ += total;
  return total;
}

std::size_t RecordBlocks::parts_read(std::size_t size, std::size_t part_size,
                                     const std::vector<std::size_t>& got,
                                     const std::vector<std::size_t>& quotes) {
  // Each part is read whole unless the file ends in it; the bytes count up to the first part
  // that came short (a later part holds nothing then, unless the file grew meanwhile, which
  // the check at the end of the reading reports).
  std::size_t total = 0;
  for (std::size_t k = 0; k < got.size(); ++k) {
    total += got[k];
    quotes_ += quotes[k];
    if (got[k] < part_start(size, part_size, k + 1) - part_start(size, part_size, k)) break;
  }
  return total;
}

std::size_t RecordBlocks::wanted() const {
  const std::size_t file_size = input_.size_at_start();
  if (block_size_ > kSmallestLastBlock && file_size > offset_ &&
      file_size - offset_ < 2 * block_size_) {
    return std::max(kSmallestLastBlock, (file_size - offset_) / 2);
  }
  return block_size_;
}

void RecordBlocks::prepare_ahead() {
  ahead_.parts = 0;
  if (at_end_ || !input_.is_regular()) return;
  // What the block handed out left, the start of a record, goes first.
  const std::size_t left = size_ - length_;
  const std::size_t size = wanted();
  if (spare_capacity_ < left + size) {
    spare_capacity_ = std::max(left + size, capacity_);
    spare_ = std::make_unique_for_overwrite<char[]>(spare_capacity_);
  }
  if (left > 0) std::memcpy(spare_.get(), data_.get() + length_, left);
  ahead_.carried = left;
  ahead_.size = size;
  ahead_.parts = numeric::text_pieces(size, kMinReadPart);
  ahead_.part_size = (size + ahead_.parts - 1) / ahead_.parts;
  ahead_.got.assign(ahead_.parts, 0);
  ahead_.quotes.assign(ahead_.parts, 0);
  ahead_.failures.assign(ahead_.parts, nullptr);
  ahead_.done.assign(ahead_.parts, 0);
}

void RecordBlocks::read_ahead(std::size_t part) {
  const std::size_t first = part_start(ahead_.size, ahead_.part_size, part);
  const std::size_t wanted = part_start(ahead_.size, ahead_.part_size, part + 1) - first;
  char* const into = spare_.get() + ahead_.carried + first;
  try {
    ahead_.got[part] = input_.read_at(into, wanted, offset_ + first);
    ahead_.quotes[part] = quotes_in(into, ahead_.got[part]);
  } catch (...) {
    ahead_.failures[part] = std::current_exception();
  }
  ahead_.done[part] = 1;
}

std::string_view RecordBlocks::next() {
  bool read = false;
  if (ahead_.parts > 0) {
    // The parts of this block not read ahead are read now; a part that failed fails here, the
    // first in the file's order, as when the block is read at once.
    std::vector<std::size_t> left;
    for (std::size_t k = 0; k < ahead_.parts; ++k) {
      if (ahead_.done[k] == 0) left.push_back(k);
    }
    numeric::parallel_for(0, static_cast<std::int64_t>(left.size()),
                          [&](std::int64_t i) { read_ahead(left[static_cast<std::size_t>(i)]); });
    ahead_.parts = 0;
    for (const std::exception_ptr& failure : ahead_.failures) {
      if (failure) std::rethrow_exception(failure);
    }
    // The block follows the start of a record that the last block left.
    std::swap(data_, spare_);
    std::swap(capacity_, spare_capacity_);
    quotes_ = carried_quotes_;
    const std::size_t got = parts_read(ahead_.size, ahead_.part_size, ahead_.got, ahead_.quotes);
    size_ = ahead_.carried + got;
    offset_ += got;
    at_end_ = got < ahead_.size;
    read = true;
  } else {
    // What the block handed out left, the start of a record, moves to the front.
    const std::size_t left = size_ - length_;
    if (left > 0) std::memmove(data_.get(), data_.get() + length_, left);
    quotes_ = carried_quotes_;
    size_ = left;
  }
  length_ = 0;
  for (;; read = false) {
    if (!at_end_ && !read) {
      if (capacity_ < size_ + block_size_) {
        const std::size_t larger = std::max(
            size_ + block_size_, capacity_ == 0 ? block_size_ + kCarriedRoom : capacity_ * 2);
        auto grown = std::make_unique_for_overwrite<char[]>(larger);
        if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
        data_ = std::move(grown);
        capacity_ = larger;
      }
      const std::size_t size = wanted();
      const std::size_t got = read_more(size);
      size_ += got;
      at_end_ = got < size;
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
  prepare_ahead();
  return {data_.get(), length_};
}

}  // namespace sizepca
