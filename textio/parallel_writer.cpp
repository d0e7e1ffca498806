#include "textio/parallel_writer.hpp"

namespace textio {

// The console moves an item that does not fit the rest of a non-empty line to a new line; a
// disk file has no width. Templates are never moved.
void LineBuffer::place(std::size_t length) {
  if (!console_ || column_ == 0) return;
  if (length > static_cast<std::size_t>(OutputChannel::kWidth - column_)) end_line();
}

// On the console the column counts modulo the width, as the terminal wraps; in a file only
// whether the line is open matters.
void LineBuffer::put(std::string_view chars) {
  chars_ += chars;
  if (chars.empty()) return;
  const auto length = static_cast<int>(chars.size() % OutputChannel::kWidth);
  column_ = console_ ? (column_ + length) % OutputChannel::kWidth : 1;
}

void LineBuffer::text(std::string_view item) {
  place(item.size());
  put(item);
}

void LineBuffer::number(float value) {
  scratch_.clear();
  append_free_format(scratch_, value);
  place(scratch_.size());
  put(scratch_);
}

void LineBuffer::number(float value, NumericTemplate pattern) {
  scratch_.clear();
  append_template(scratch_, value, pattern);
  put(scratch_);
}

void LineBuffer::end_line() {
  chars_ += console_ ? "\n" : "\r\n";
  column_ = 0;
}

namespace writer_detail {

bool takes_pieces(const OutputChannel& channel) {
  switch (channel.device()) {
    case OutputChannel::Device::disk:
      return true;
    case OutputChannel::Device::console:
      return channel.column() == 0;
    case OutputChannel::Device::printer:
      return false;
  }
  return false;
}

std::int64_t pieces_per_round() {
  return 8 * static_cast<std::int64_t>(thread_count());
}

bool WriteTurns::wait_for(std::int64_t piece) const {
  while (next_.load(std::memory_order_acquire) != piece) {
    if (given_up_.load(std::memory_order_acquire) || break_requested()) return false;
    std::this_thread::yield();
  }
  return !given_up_.load(std::memory_order_acquire);
}

void write_up_to_failure(OutputChannel& channel, const Round& round, std::int64_t from,
                         const std::vector<LineBuffer>& buffers,
                         const std::vector<std::int64_t>& done, std::source_location where) {
  for (std::int64_t piece = from; piece < round.pieces(); ++piece) {
    channel.append_lines(buffers[piece].chars(), where);
    if (done[piece] != round.piece_last(piece)) return;
  }
}

}  // namespace writer_detail

}  // namespace textio
