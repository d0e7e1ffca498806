// Large files written on all threads: items formatted into buffers of their own in parallel,
// then handed out in order with large writes by the calling thread, byte for byte as one loop
// over the items would write them. One mechanism serves the channels of the programs and the
// plain text of the companion's tables.
#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <source_location>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "numeric/parallel.hpp"
#include "textio/fatal.hpp"
#include "textio/number_format.hpp"
#include "textio/output_channel.hpp"

namespace textio {

// Text laid out by the rules of a disk file or of the console (textio/line_layout.hpp), from the
// start of a line, into memory: the calls of OutputChannel that a writer's items use.
class LineBuffer {
 public:
  explicit LineBuffer(Device device = Device::disk, std::string chars = {})
      : device_(device), chars_(std::move(chars)) {}

  void text(std::string_view item);
  void number(float value);
  void number(float value, NumericTemplate pattern);
  void end_line();
  void line(std::string_view item = {}) {
    text(item);
    end_line();
  }

  int column() const { return column_; }
  const std::string& chars() const { return chars_; }
  // The text, for the writer to hand out; the buffer is left empty.
  std::string release() {
    column_ = 0;
    return std::move(chars_);
  }

 private:
  void place(std::size_t length);
  void put(std::string_view chars);

  Device device_;
  int column_ = 0;
  std::string chars_;
  std::string scratch_;
};

namespace writer_detail {

// Whether `channel` can take pieces formatted apart: a disk file, or the console at the start
// of a line (the printer breaks its lines itself, so it is written one call at a time).
bool takes_pieces(const OutputChannel& channel);

// Pieces per round, and the text a piece aims at: a round's text stays within a few megabytes
// a thread. The first round's pieces hold kFirstItemsPerPiece items unless the caller knows
// better; later ones as many as the round before took for that much text.
std::int64_t pieces_per_round();
constexpr std::int64_t kFirstItemsPerPiece = 2048;
constexpr std::size_t kPieceBytes = 1 << 18;

// Takes the pieces' text in order, on the calling thread.
using PieceSink = std::function<void(std::string_view)>;

// The pieces of one round, items first..last-1 in pieces of items_per_piece(), on their way to the
// sink in order. When the calling thread finishes a piece, it writes every piece that is
// ready from the first one not yet out; the others go on formatting, nobody waits. Only the
// calling thread writes: a write that blocks (a pipe nobody reads) must stay where Ctrl+C
// interrupts it, and the other threads do not take the signals.
class OrderedPieces {
 public:
  explicit OrderedPieces(PieceSink write, std::int64_t first_items_per_piece = kFirstItemsPerPiece);

  // The next round, from item `first` on, at most up to `count`.
  void start_round(std::int64_t first, std::int64_t count);
  std::int64_t round_last() const { return last_; }
  std::int64_t pieces() const { return (last_ - first_ + per_piece_ - 1) / per_piece_; }
  std::int64_t piece_first(std::int64_t piece) const { return first_ + piece * per_piece_; }
  std::int64_t piece_last(std::int64_t piece) const {
    return std::min(last_, piece_first(piece) + per_piece_);
  }

  // The piece's buffer, empty, for one thread to format into (its own, so that the threads do
  // not share the cache lines of buffers that lie side by side).
  std::string take(std::int64_t piece);
  // A piece formatted whole; `lines_whole` is false when an item left a console line open.
  void finished(std::int64_t piece, std::string&& text, bool lines_whole);
  // A piece in which an item raised a failure: its text up to there is kept.
  void failed(std::int64_t piece, std::string&& text);

  // After a round: a write that failed is raised; the items from which the round could not go
  // out in pieces (a console line left open), or `last` when it went out whole.
  std::int64_t end_round();
  // After a failure inside an item: the pieces before it that are not yet out, and its own text
  // up to the failure, go out before the failure is raised, as in a plain loop.
  void write_up_to_failure();

 private:
  void write_ready(std::unique_lock<std::mutex>& lock);

  // A piece's state: not formatted yet, formatted whole, or with a console line left open.
  static constexpr unsigned char kPending = 0;
  static constexpr unsigned char kWhole = 1;
  static constexpr unsigned char kLineOpen = 2;

  PieceSink write_;
  std::int64_t first_ = 0;
  std::int64_t last_ = 0;
  std::int64_t per_piece_;
  std::size_t round_bytes_ = 0;  // the text of the round's pieces written so far
  std::vector<std::string> buffers_;
  std::vector<unsigned char> ready_;
  std::mutex mutex_;
  std::int64_t next_ = 0;  // the first piece not yet written
  bool stopped_ = false;   // a piece that cannot go out as it is, or a failed write
  std::int64_t failed_piece_ = -1;
  std::exception_ptr write_error_;
  std::thread::id writer_;
};

// The rounds of items 0..count-1: each round's pieces formatted on all threads, piece by piece,
// into a Buffer made from the piece's string by `open` and given back by `close` (with whether
// its lines are whole), and written in order. From where a round could not go out in pieces,
// `plain(i)` takes item i in the calling thread.
template <class Open, class Format, class Close, class Plain>
void write_rounds(OrderedPieces& pieces, std::int64_t count, Open&& open, Format&& format,
                  Close&& close, Plain&& plain) {
  for (std::int64_t first = 0; first < count; first = pieces.round_last()) {
    pieces.start_round(first, count);
    const std::int64_t last = pieces.round_last();
    try {
      numeric::parallel_for(0, pieces.pieces(), [&](std::int64_t piece) {
        auto out = open(pieces.take(piece));
        bool lines_whole = true;
        try {
          for (std::int64_t i = pieces.piece_first(piece); i < pieces.piece_last(piece); ++i) {
            lines_whole = format(i, out) && lines_whole;
          }
        } catch (...) {
          pieces.failed(piece, close(out));
          throw;
        }
        pieces.finished(piece, close(out), lines_whole);
      });
    } catch (const BreakRequested&) {
      throw;
    } catch (...) {
      pieces.write_up_to_failure();
      throw;
    }
    for (std::int64_t i = pieces.end_round(); i < last; ++i) plain(i);
  }
}

}  // namespace writer_detail

// Writes items 0..count-1, item i written by format(i, out) through the calls text, number,
// end_line and line, `out` being the channel itself or a LineBuffer laid out by its rules. On
// the console an item should end with a line end (a round with one that does not is written
// one call at a time from there). The text is the channel's text exactly; a failing write is
// raised as the channel raises it. A failure inside format(i) comes after the text of every
// item before i and of item i up to the failure, as a plain loop leaves it.
template <class Format>
void write_items(OutputChannel& channel, std::int64_t count, Format&& format,
                 std::source_location where = std::source_location::current()) {
  if (!writer_detail::takes_pieces(channel)) {
    for (std::int64_t i = 0; i < count; ++i) format(i, channel);
    return;
  }
  writer_detail::OrderedPieces pieces(
      [&](std::string_view text) { channel.append_lines(text, where); });
  const OutputChannel::Device device = channel.device();
  writer_detail::write_rounds(
      pieces, count, [&](std::string&& text) { return LineBuffer(device, std::move(text)); },
      [&](std::int64_t i, LineBuffer& out) {
        format(i, out);
        return out.column() == 0;
      },
      [](LineBuffer& out) { return out.release(); }, [&](std::int64_t i) { format(i, channel); });
}

// Writes items 0..count-1 as plain text: format(i, text) appends item i to `text`, and `write`
// takes the text in item order, in pieces of about kPieceBytes, from the calling thread only.
// The text is that of one loop over the items; a failure in `format` or in `write` is raised
// after the text before it. `bytes_per_item` (an estimate) sizes the first pieces.
template <class Format>
void write_text_items(std::int64_t count, std::size_t bytes_per_item, Format&& format,
                      const writer_detail::PieceSink& write) {
  const auto first_items = std::max<std::int64_t>(
      1, static_cast<std::int64_t>(writer_detail::kPieceBytes /
                                   std::max<std::size_t>(1, bytes_per_item)));
  writer_detail::OrderedPieces pieces(write, first_items);
  writer_detail::write_rounds(
      pieces, count, [](std::string&& text) { return std::move(text); },
      [&](std::int64_t i, std::string& text) {
        format(i, text);
        return true;
      },
      [](std::string& text) { return std::move(text); }, [](std::int64_t) {});
}

}  // namespace textio
