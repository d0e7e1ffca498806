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
#include <vector>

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

// After a failure inside a round: the text of the pieces that ran whole, and of the one that
// failed up to its failure, goes out before the failure is raised, as in a plain loop.
void write_up_to_failure(OutputChannel& channel, const Round& round,
                         const std::vector<LineBuffer>& buffers,
                         const std::vector<std::int64_t>& done, std::source_location where);

}  // namespace writer_detail

// Writes items 0..count-1, item i written by format(i, out) through the calls text, number,
// end_line and line, `out` being the channel itself or a LineBuffer laid out by its rules. On
// the console every item must end with a line end. The text is the channel's text exactly; a
// failing write is raised as the channel raises it. A failure inside format(i) comes after the
// text of every item before i and of item i up to the failure, as a plain loop leaves it.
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
  // The items each piece has written whole.
  std::vector<std::int64_t> done(static_cast<std::size_t>(per_round));
  for (std::int64_t first = 0; first < count; first += per_round * writer_detail::kItemsPerPiece) {
    const Round round{first, std::min(count, first + per_round * writer_detail::kItemsPerPiece)};
    for (std::int64_t piece = 0; piece < round.pieces(); ++piece) {
      buffers[piece].clear();
      done[piece] = round.piece_first(piece);
    }
    std::atomic<bool> lines_whole{true};
    try {
      parallel_for(0, round.pieces(), [&](std::int64_t piece) {
        LineBuffer& out = buffers[piece];
        for (std::int64_t i = round.piece_first(piece); i < round.piece_last(piece); ++i) {
          format(i, out);
          if (out.column() != 0) lines_whole.store(false, std::memory_order_relaxed);
          done[piece] = i + 1;
        }
      });
    } catch (...) {
      writer_detail::write_up_to_failure(channel, round, buffers, done, where);
      throw;
    }
    if (!lines_whole.load()) {
      // An item left a console line open: the round again, one call at a time.
      for (std::int64_t i = round.first; i < round.last; ++i) format(i, channel);
      continue;
    }
    for (std::int64_t piece = 0; piece < round.pieces(); ++piece) {
      channel.append_lines(buffers[piece].chars(), where);
    }
  }
}

}  // namespace textio
