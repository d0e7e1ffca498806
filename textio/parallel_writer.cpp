/*
 * Lays out text in memory by the device's line rules and passes pieces formatted on several
 * threads to one sink in item order. A round runs from start_round through take and finished for
 * its pieces to end_round; after a failure while formatting, write_up_to_failure takes the place
 * of end_round. start_round and take use no lock, so a round must start with no piece in work, and
 * a piece belongs to one thread.
 */
#include "textio/parallel_writer.hpp"

namespace textio {

void LineBuffer::place(std::size_t length) {
  if (moves_to_new_line(device_, column_, length)) end_line();
}

void LineBuffer::put(std::string_view chars) {
  chars_ += chars;
  column_ = column_after(device_, column_, chars.size());
}

void LineBuffer::text(std::string_view item) {
  place(item.size());
  put(item);
}

void LineBuffer::number(float value) {
  scratch_.clear();
  // Formatted aside first, because place needs the length before anything is appended.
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
  chars_ += line_end(device_);
  column_ = 0;
}

namespace writer_detail {

bool takes_pieces(const OutputChannel& channel) {
  switch (channel.device()) {
    case OutputChannel::Device::disk:
      return true;
    case OutputChannel::Device::console:
      // A LineBuffer starts at column 0, so its line breaks would be wrong after an open console
      // line.
      return channel.column() == 0;
    case OutputChannel::Device::printer:
      return false;
  }
  return false;
}

std::int64_t pieces_per_round() {
  return 8 * static_cast<std::int64_t>(numeric::thread_count());
}

OrderedPieces::OrderedPieces(PieceSink write, std::int64_t first_items_per_piece)
    : write_(std::move(write)),
      per_piece_(std::max<std::int64_t>(1, first_items_per_piece)),
      writer_(std::this_thread::get_id()) {}

void OrderedPieces::start_round(std::int64_t first, std::int64_t count) {
  // Pieces of about kPieceBytes of text, judged by the pieces of the round before.
  const std::int64_t written_items = (next_ < pieces() ? piece_first(next_) : last_) - first_;
  // Measured before first_, last_ and per_piece_ change. If 2048 items gave 131072 bytes, that is
  // 64 bytes an item, so the next pieces hold 262144 / 64 = 4096 items. The first round keeps the
  // constructor's size.
  if (written_items > 0 && round_bytes_ > 0) {
    const double bytes_per_item =
        static_cast<double>(round_bytes_) / static_cast<double>(written_items);
    per_piece_ = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(static_cast<double>(kPieceBytes) / bytes_per_item), 1, 1 << 16);
  }
  first_ = first;
  last_ = std::min(count, first + pieces_per_round() * per_piece_);
  round_bytes_ = 0;
  const auto pieces_now = static_cast<std::size_t>(pieces());
  if (buffers_.size() < pieces_now) buffers_.resize(pieces_now);
  ready_.assign(pieces_now, kPending);
  next_ = 0;
  stopped_ = false;
  failed_piece_ = -1;
}

std::string OrderedPieces::take(std::int64_t piece) {
  std::string buffer = std::move(buffers_[piece]);
  // The string still holds the text of an earlier round.
  buffer.clear();
  return buffer;
}

void OrderedPieces::finished(std::int64_t piece, std::string&& text, bool lines_whole) {
  std::unique_lock lock(mutex_);
  buffers_[piece] = std::move(text);
  ready_[piece] = lines_whole ? kWhole : kLineOpen;
  if (std::this_thread::get_id() == writer_) write_ready(lock);
}

void OrderedPieces::failed(std::int64_t piece, std::string&& text) {
  const std::lock_guard lock(mutex_);
  buffers_[piece] = std::move(text);
  // The lowest failing piece counts, since a plain loop would have stopped there.
  if (failed_piece_ < 0 || piece < failed_piece_) failed_piece_ = piece;
}

// Called by the writing thread with the lock held; the lock is let go during each write. A
// write that fails stops the round: nothing after it goes out.
void OrderedPieces::write_ready(std::unique_lock<std::mutex>& lock) {
  while (!stopped_ && next_ < pieces() && ready_[next_] != kPending) {
    // The next piece was laid out from column 0 and cannot follow an open line.
    if (ready_[next_] == kLineOpen) {
      stopped_ = true;
      break;
    }
    // The reference holds without the lock: buffers_ is not resized during a round, and other
    // threads assign only their own pieces.
    const std::string& piece = buffers_[next_];
    lock.unlock();
    std::exception_ptr error;
    try {
      write_(piece);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    if (error) {
      write_error_ = error;
      stopped_ = true;
      break;
    }
    round_bytes_ += piece.size();
    ++next_;
  }
}

std::int64_t OrderedPieces::end_round() {
  std::unique_lock lock(mutex_);
  // Pieces that other threads finished after the writer's last one are still waiting here.
  write_ready(lock);
  if (write_error_) std::rethrow_exception(write_error_);
  return next_ < pieces() ? piece_first(next_) : last_;
}

void OrderedPieces::write_up_to_failure() {
  const std::lock_guard lock(mutex_);
  if (write_error_ || failed_piece_ < 0) return;
  for (; next_ <= failed_piece_; ++next_) write_(buffers_[next_]);
}

}  // namespace writer_detail

}  // namespace textio
