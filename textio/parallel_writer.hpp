// Large files written on all threads: items formatted into buffers of their own in parallel,
// then handed to the channel in order with large writes, byte for byte as the channel would
// write them one call at a time.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "textio/fatal.hpp"
#include "textio/number_format.hpp"
#include "textio/output_channel.hpp"
#include "textio/parallel.hpp"

namespace textio {

// Text laid out by the rules of a disk file or of the console, from the start of a line, into
// memory: the calls of OutputChannel that a writer's items use.
class LineBuffer {
 public:
  explicit LineBuffer(OutputChannel::Device device = OutputChannel::Device::disk)
      : console_(device == OutputChannel::Device::console) {}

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
  void clear() {
    chars_.clear();
    column_ = 0;
  }

 private:
  void place(std::size_t length);
  void put(std::string_view chars);

  bool console_;
  int column_ = 0;
  std::string chars_;
  std::string scratch_;
};

namespace writer_detail {

// Whether `channel` can take pieces formatted apart: a disk file, or the console at the start
// of a line (the printer breaks its lines itself, so it is written one call at a time).
bool takes_pieces(const OutputChannel& channel);

// Items per piece; pieces per round, so that a round's text stays within a few megabytes a thread.
constexpr std::int64_t kItemsPerPiece = 4096;
std::int64_t pieces_per_round();

// The pieces of one round: items first..last-1 cut into pieces of kItemsPerPiece.
struct Round {
  std::int64_t first;
  std::int64_t last;
  std::int64_t piece_first(std::int64_t piece) const { return first + piece * kItemsPerPiece; }
  std::int64_t piece_last(std::int64_t piece) const {
    return std::min(last, piece_first(piece) + kItemsPerPiece);
  }
  std::int64_t pieces() const { return (last - first + kItemsPerPiece - 1) / kItemsPerPiece; }
};

// The order in which a round's pieces reach the channel: each piece is written by the thread
// that formatted it, once every piece before it has been written.
class WriteTurns {
 public:
  // Waits for the turn of `piece`; false when the round's writing was given up (a failure, a
  // Break, or a console item that left its line open).
  bool wait_for(std::int64_t piece) const;
  void written(std::int64_t piece) { next_.store(piece + 1, std::memory_order_release); }
  void give_up() { given_up_.store(true, std::memory_order_release); }
  // The first piece not written.
  std::int64_t next() const { return next_.load(std::memory_order_acquire); }

 private:
  std::atomic<std::int64_t> next_{0};
  std::atomic<bool> given_up_{false};
};

// After a failure inside an item: the pieces not yet written that ran whole, and the one that
// failed up to its failure, go out before the failure is raised, as in a plain loop.
void write_up_to_failure(OutputChannel& channel, const Round& round, std::int64_t from,
                         const std::vector<LineBuffer>& buffers,
                         const std::vector<std::int64_t>& done, std::source_location where);

}  // namespace writer_detail

// Writes items 0..count-1, item i written by format(i, out) through the calls text, number,
// end_line and line, `out` being the channel itself or a LineBuffer laid out by its rules. On
// the console an item should end with a line end (a round with one that does not is written
// one call at a time). The text is the channel's text exactly; a failing write is raised as the
// channel raises it. A failure inside format(i) comes after the text of every item before i and
// of item i up to the failure, as a plain loop leaves it.
template <class Format>
void write_items(OutputChannel& channel, std::int64_t count, Format&& format,
                 std::source_location where = std::source_location::current()) {
  using writer_detail::Round;
  if (!writer_detail::takes_pieces(channel)) {
    for (std::int64_t i = 0; i < count; ++i) format(i, channel);
    return;
  }
  const std::int64_t per_round = writer_detail::pieces_per_round();
  std::vector<LineBuffer> buffers(static_cast<std::size_t>(per_round),
                                  LineBuffer(channel.device()));
  // The items each piece has formatted whole.
  std::vector<std::int64_t> done(static_cast<std::size_t>(per_round));
  for (std::int64_t first = 0; first < count; first += per_round * writer_detail::kItemsPerPiece) {
    const Round round{first, std::min(count, first + per_round * writer_detail::kItemsPerPiece)};
    writer_detail::WriteTurns turns;
    std::atomic<bool> write_failed{false};
    try {
      parallel_for(0, round.pieces(), [&](std::int64_t piece) {
        // Formatted in a buffer of this thread's own, put back when done: the slots lie side
        // by side, and growing them in place would make the threads fight over cache lines.
        LineBuffer out = std::move(buffers[piece]);
        out.clear();
        std::int64_t i = round.piece_first(piece);
        bool line_open = false;
        try {
          for (; i < round.piece_last(piece); ++i) {
            format(i, out);
            line_open |= out.column() != 0;
          }
        } catch (...) {
          turns.give_up();
          buffers[piece] = std::move(out);
          done[piece] = i;
          throw;
        }
        done[piece] = i;
        if (line_open) turns.give_up();
        if (!turns.wait_for(piece)) {
          buffers[piece] = std::move(out);
          return;
        }
        try {
          channel.append_lines(out.chars(), where);
        } catch (...) {
          write_failed = true;
          turns.give_up();
          throw;
        }
        buffers[piece] = std::move(out);
        turns.written(piece);
      });
    } catch (const BreakRequested&) {
      throw;
    } catch (...) {
      if (!write_failed) {
        writer_detail::write_up_to_failure(channel, round, turns.next(), buffers, done, where);
      }
      throw;
    }
    // A console item that left its line open: the rest of the round one call at a time.
    if (turns.next() < round.pieces()) {
      for (std::int64_t i = round.piece_first(turns.next()); i < round.last; ++i) {
        format(i, channel);
      }
    }
  }
}

}  // namespace textio
