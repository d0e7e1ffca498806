#include "textio/number_reader.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "numeric/kernels.hpp"
#include "numeric/parallel.hpp"
#include "textio/fatal.hpp"
#include "textio/file_reads.hpp"
#include "textio/number_block.hpp"
#include "textio/number_text.hpp"

namespace textio {

namespace {
// Large enough for the threads to share a block; a small file gets a buffer of its own size.
constexpr std::size_t kBlockSize = 1 << 24;
// A regular file's block is read in parts of this size, each by one thread.
constexpr std::size_t kReadPart = 1 << 20;

bool ends_field(int c) {
  return c < 0 || c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
}

}  // namespace

// A regular file is read from offsets of the reader's own (in parts on all threads), into a
// buffer no larger than the file; anything else as it comes, a block at a time.
NumberReader::NumberReader(int fd) : fd_(fd), capacity_(kBlockSize) {
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    capacity_ =
        std::clamp<std::size_t>(static_cast<std::size_t>(info.st_size) + 1, 1 << 12, kBlockSize);
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at >= 0) offset_ = at;
    decoding_file_ = offset_ >= 0;
  }
  buffer_.reset(new char[capacity_]);
}

NumberReader NumberReader::from_text(std::string_view text) {
  NumberReader reader;
  reader.capacity_ = text.size();
  reader.buffer_.reset(new char[text.size()]);
  std::memcpy(reader.buffer_.get(), text.data(), text.size());
  reader.end_ = text.size();
  return reader;
}

NumberReader::NumberReader(NumberReader&& other) noexcept
    : fd_(other.fd_),
      buffer_(std::move(other.buffer_)),
      capacity_(other.capacity_),
      offset_(other.offset_),
      pos_(other.pos_),
      end_(other.end_),
      field_(std::move(other.field_)),
      pieces_(std::move(other.pieces_)),
      used_(other.used_),
      piece_(other.piece_),
      taken_(other.taken_),
      pending_(std::move(other.pending_)),
      decoding_file_(other.decoding_file_),
      part_buffers_(std::move(other.part_buffers_)),
      ahead_(std::move(other.ahead_)),
      failed_ahead_(other.failed_ahead_) {
  other.fd_ = -1;
}

NumberReader::~NumberReader() {
  close();
}

void NumberReader::close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Every block is a chance to take a Break: an endless input (NULs from /dev/zero) never ends
// the read by itself.
void NumberReader::refill(here where) {
  pos_ = end_ = 0;
  if (fd_ < 0) return;
  check_break();
  const std::size_t n = offset_ >= 0 ? read_at_offset(where) : read_stream(where);
  if (n == 0) close();
  end_ = n;
}

std::size_t NumberReader::read_stream(here where) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.get(), capacity_);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) fatal(msg::device_io_error, where);
    check_break();
  }
}

// A regular file is read in parts on all threads, each part from its own offset; the block is
// the parts up to the first that came back short (the end of the file).
std::size_t NumberReader::read_at_offset(here where) {
  const std::size_t parts = (capacity_ + kReadPart - 1) / kReadPart;
  std::vector<ssize_t> got(parts);
  numeric::parallel_for(0, static_cast<std::int64_t>(parts), [&](std::int64_t part) {
    const std::size_t first = static_cast<std::size_t>(part) * kReadPart;
    const std::size_t length = std::min(kReadPart, capacity_ - first);
    std::size_t done = 0;
    while (done < length) {
      const ssize_t n = ::pread(fd_, buffer_.get() + first + done, length - done,
                                offset_ + static_cast<off_t>(first + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        got[part] = -1;
        return;
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    got[part] = static_cast<ssize_t>(done);
  });
  std::size_t total = 0;
  for (std::size_t part = 0; part < parts; ++part) {
    if (got[part] < 0) fatal(msg::device_io_error, where);
    total += static_cast<std::size_t>(got[part]);
    if (static_cast<std::size_t>(got[part]) < std::min(kReadPart, capacity_ - part * kReadPart)) {
      break;
    }
  }
  offset_ += static_cast<off_t>(total);
  return total;
}

// The next byte that is not a NUL, or -1 at the end of the file.
inline int NumberReader::peek(here where) {
  for (;;) {
    while (pos_ < end_) {
      const char c = buffer_[pos_];
      if (c != '\0') return static_cast<unsigned char>(c);
      ++pos_;
    }
    if (fd_ < 0) return -1;
    refill(where);
  }
}

namespace number_reading {

// What the thread of one part found.
struct FilePart {
  std::uint64_t end = 0;  // where its text ends in the file; 0 when it holds none
  bool failed = false;    // a read failed
  bool too_long = false;  // its last line runs on beyond kLongestLine
  bool at_end = false;    // the file ends within it, after its last line end
};

}  // namespace number_reading

using number_reading::FilePart;

namespace {

// A regular file's whole lines are decoded a block of parts at a time, each part read and
// decoded by one thread: kFilePart bytes of the file from where the part starts, more as far as
// its last line needs, but no more than kLongestLine beyond.
constexpr std::size_t kFilePart = 1 << 18;
constexpr std::size_t kFileParts = 128;
constexpr std::size_t kLineTail = 1 << 16;
constexpr std::size_t kLongestLine = 1 << 20;

// Part p of the block from `from`: from the cut point just after the first line end at or after
// from + p x kFilePart (from `from` itself for the first part) to the one just after the first
// line end at or after from + (p + 1) x kFilePart. Each boundary is found alike by the two parts
// that share it, so the parts follow one another without a gap; a part within one line is
// empty. Its text goes to `out`, read into `buffer`.
FilePart decode_file_part(int fd, std::uint64_t from, std::size_t p, std::string& buffer,
                          BlockNumbers& out) {
  FilePart part;
  const std::uint64_t begin = from + std::uint64_t{p} * kFilePart;
  buffer.clear();
  out.values.clear();
  out.overflow = false;
  // The part and a tail, so that a CR at its end shows whether it ends a line.
  const ssize_t got = read_at(fd, begin, kFilePart + kLineTail, buffer);
  if (got < 0) {
    part.failed = true;
    return part;
  }
  bool at_end = static_cast<std::size_t>(got) < kFilePart + kLineTail;
  std::size_t start = 0;
  if (p > 0) {
    start = next_cut(buffer, 0);
    if (start == std::string::npos || start > kFilePart) return part;
  }
  std::size_t end = std::string::npos;
  for (std::size_t searched = kFilePart;;) {
    if (buffer.size() > searched) end = next_cut(buffer, searched);
    if (end != std::string::npos) break;
    if (at_end) {
      part.at_end = true;
      end = start + complete_lines_length(std::string_view(buffer).substr(start));
      break;
    }
    if (buffer.size() >= kFilePart + kLongestLine) {
      part.too_long = true;
      return part;
    }
    // A CR as the last byte read may yet end a line.
    searched = std::max(searched, buffer.size() - 1);
    const ssize_t more = read_at(fd, begin + buffer.size(), kLineTail, buffer);
    if (more < 0) {
      part.failed = true;
      return part;
    }
    at_end = static_cast<std::size_t>(more) < kLineTail;
  }
  if (end <= start) return part;
  decode_lines_sequentially(std::string_view(buffer).substr(start, end - start), out);
  part.end = begin + end;
  return part;
}

}  // namespace

// How many parts the block from offset_ on takes: one for each kFilePart of the file left, at
// least one and at most kFileParts; 0 when the file's size cannot be had.
std::size_t NumberReader::block_parts() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return 0;
  const auto from = static_cast<std::uint64_t>(offset_);
  const auto size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
  return static_cast<std::size_t>(
      std::clamp<std::uint64_t>((size > from ? size - from : 0) / kFilePart + 1, 1, kFileParts));
}

// Part p of the block from `from`, decoded into `out` on one thread of the caller's loop.
FilePart NumberReader::decode_part(std::uint64_t from, std::size_t p, PartBuffers& buffers,
                                   BlockNumbers& out) const {
  std::string buffer = buffers.take();
  const FilePart part = decode_file_part(fd_, from, p, buffer, out);
  buffers.give(std::move(buffer));
  return part;
}

// The whole lines of a regular file from offset_ on, a block of parts decoded on the threads into
// `pieces_`; false, with nothing consumed, when there are none to decode this way (near the end
// of the file, or past a line too long for a part), and the file is read a block at a time from
// then on.
bool NumberReader::decode_file_block(here where) {
  check_break();
  const auto from = static_cast<std::uint64_t>(offset_);
  const std::size_t parts = block_parts();
  if (parts == 0) fatal(msg::device_io_error, where);
  if (pieces_.size() < parts) pieces_.resize(parts);
  std::vector<FilePart> found(parts);
  PartBuffers buffers(part_buffers_);
  numeric::parallel_for(0, static_cast<std::int64_t>(parts), [&](std::int64_t p) {
    const auto at = static_cast<std::size_t>(p);
    found[at] = decode_part(from, at, buffers, pieces_[at]);
  });
  for (const FilePart& part : found) {
    if (part.failed) fatal(msg::device_io_error, where);
  }
  return use_file_block(found, 0);
}

// Takes the parts of a block decoded into `pieces_` from slot `first` on as the numbers ready
// after those before that slot, up to the first part that overflowed; false, with nothing taken,
// when they hold no whole line (the file is then read a block at a time).
bool NumberReader::use_file_block(const std::vector<FilePart>& found, std::size_t first) {
  const std::size_t parts = found.size();
  std::size_t last = parts;  // the last part that holds text
  for (std::size_t p = 0; p < parts; ++p) {
    if (found[p].too_long) last = parts + 1;
    if (last <= parts && found[p].end != 0) last = p;
  }
  if (last >= parts) {
    decoding_file_ = false;
    part_buffers_.clear();
    return false;
  }
  used_ = first;
  while (used_ <= first + last && !pieces_[used_++].overflow) {
  }
  if (pieces_[used_ - 1].overflow) pending_ = msg::overflow;
  piece_ = 0;
  taken_ = 0;
  offset_ = static_cast<off_t>(found[last].end);
  if (found[last].at_end) {
    decoding_file_ = false;
    part_buffers_.clear();
  }
  return true;
}

// Whether a decoded number is ready, after decoding the whole lines that follow the current
// field: of a regular file, in parts read on the threads; else those the buffer holds. A field
// beyond the float range among them becomes the pending failure.
bool NumberReader::have_decoded(here where) {
  for (;;) {
    while (piece_ < used_) {
      if (taken_ < pieces_[piece_].values.size()) return true;
      ++piece_;
      taken_ = 0;
      // Every piece is a chance to take a Break, as every block read is.
      check_break();
    }
    if (!pending_.empty()) return false;
    // A device error met while the block after the numbers taken was decoded ahead.
    if (failed_ahead_) fatal(msg::device_io_error, where);
    if (decoding_file_ && pos_ == end_ && fd_ >= 0 && decode_file_block(where)) continue;
    const std::string_view rest(buffer_.get() + pos_, end_ - pos_);
    const std::size_t length = complete_lines_length(rest);
    if (length == 0) return false;
    used_ = decode_lines(rest.substr(0, length), pieces_);
    piece_ = 0;
    taken_ = 0;
    pos_ += length;
    if (pieces_[used_ - 1].overflow) pending_ = msg::overflow;
  }
}

float NumberReader::next(here where) {
  if (have_decoded(where)) return pieces_[piece_].values[taken_++];
  if (!pending_.empty()) fatal(pending_, where);
  return next_field(where);
}

std::size_t NumberReader::next_many(float* values, std::size_t count, here where) {
  return next_rows(values, count, count, 1, where);
}

namespace number_reading {

// One decoded piece's share of a copy into the rows.
struct PieceCopy {
  const float* values;
  std::size_t count;
  std::size_t at;  // the number of the rows the first goes to
};

}  // namespace number_reading

using number_reading::PieceCopy;

// Where the numbers of next_rows go: `cols` to a row, rows `stride` apart from `first`; and,
// when `checking`, the floor that they are compared with.
struct NumberReader::Rows {
  float* first;
  std::size_t stride;
  std::size_t cols;
  float floor;
  bool checking;

  float& at(std::size_t number) const { return first[number / cols * stride + number % cols]; }

  // `count` numbers from `values` into their places, from number `at` of the rows on.
  void copy(const float* values, std::size_t count, std::size_t at) const {
    std::size_t row = at / cols;
    std::size_t col = at % cols;
    while (count > 0) {
      const std::size_t take = std::min(count, cols - col);
      std::copy_n(values, take, first + row * stride + col);
      values += take;
      count -= take;
      ++row;
      col = 0;
    }
  }

  // A piece's numbers into their places; whether one of them is not above the floor, looked for
  // while they are at hand in the cache.
  bool place(const PieceCopy& piece) const {
    copy(piece.values, piece.count, piece.at);
    return checking && numeric::any_not_above(piece.values, piece.count, floor);
  }
};

namespace {

// Below this many numbers, a copy into the rows runs on the calling thread alone.
constexpr std::size_t kSmallestSharedCopy = 1 << 16;
// The copies that come before the next block's parts in the loop they share.
constexpr std::size_t kLeadingCopies = 16;

}  // namespace

// The decoded numbers from number `done` of the rows on, up to `total`, or up to the last whole
// row among them, which sets `stop`; the number the rows have come to. Each piece's place is
// known from the counts before it, so the pieces are copied on the threads.
std::size_t NumberReader::take_decoded(const Rows& rows, std::size_t done, std::size_t total,
                                       bool& stop, bool& low) {
  std::size_t ready = 0;
  for (std::size_t p = piece_; p < used_ && done + ready < total; ++p) {
    ready += pieces_[p].values.size() - (p == piece_ ? taken_ : 0);
  }
  std::size_t target = std::min(total, done + ready);
  stop = false;
  if (target < total && target / rows.cols * rows.cols > done) {
    target = target / rows.cols * rows.cols;
    stop = true;
  }
  const std::size_t parts = stop && can_decode_ahead() ? block_parts() : 0;
  const bool ahead = parts > 0;
  // The next block's reading is a chance to take a Break, before any number is taken.
  if (ahead) check_break();
  std::vector<PieceCopy> copies;
  for (std::size_t at = done; at < target;) {
    const std::vector<float>& values = pieces_[piece_].values;
    const std::size_t take = std::min(target - at, values.size() - taken_);
    copies.push_back({values.data() + taken_, take, at});
    at += take;
    taken_ += take;
    if (taken_ == values.size() && at < target) {
      ++piece_;
      taken_ = 0;
    }
  }
  std::vector<unsigned char> lows(copies.size());
  if (ahead) {
    copy_and_decode_ahead(rows, copies, lows, parts);
  } else if (target - done < kSmallestSharedCopy) {
    for (std::size_t i = 0; i < copies.size(); ++i) lows[i] = rows.place(copies[i]);
  } else {
    numeric::parallel_for(0, static_cast<std::int64_t>(copies.size()), [&](std::int64_t i) {
      lows[static_cast<std::size_t>(i)] = rows.place(copies[static_cast<std::size_t>(i)]);
    });
  }
  for (const unsigned char piece_low : lows) low |= piece_low != 0;
  return target;
}

// Whether the block after the numbers decoded is one of a regular file's, in parts.
bool NumberReader::can_decode_ahead() const {
  return decoding_file_ && fd_ >= 0 && pos_ == end_ && pending_.empty() && !failed_ahead_;
}

// The copies into the rows of all but the last few numbers decoded (less than a row, carried
// over), and the decoding of the next block's `parts`, in one loop on the threads: the threads
// that finish the copies go on to the parts, and none waits for the others in between. A device
// error in the block is raised only when its numbers are wanted, where a read row by row would
// meet it.
void NumberReader::copy_and_decode_ahead(const Rows& rows, const std::vector<PieceCopy>& copies,
                                         std::vector<unsigned char>& lows, std::size_t parts) {
  const auto from = static_cast<std::uint64_t>(offset_);
  if (ahead_.size() < parts + 1) ahead_.resize(parts + 1);
  std::vector<float>& carried = ahead_[0].values;
  carried.clear();
  ahead_[0].overflow = false;
  for (std::size_t p = piece_; p < used_; ++p) {
    const std::vector<float>& values = pieces_[p].values;
    carried.insert(carried.end(),
                   values.begin() + static_cast<std::ptrdiff_t>(p == piece_ ? taken_ : 0),
                   values.end());
  }
  std::vector<FilePart> found(parts);
  PartBuffers buffers(part_buffers_);
  // The calling thread runs a loop's first indices alone, 1, 2, 4 ... at a time, until they have
  // taken a moment, and judges from them how many threads the rest is worth. So one copy goes
  // first (threads that are still awake after the last loop then join at once), then a group of
  // copies and the first part (the judgement of a loop whose threads must be woken then rests on
  // work of a part's size), then the other parts, and the other copies last, where they fill the
  // time the threads would otherwise wait for the last parts.
  const std::size_t leading = std::min(copies.size(), kLeadingCopies);
  const auto lead = static_cast<std::int64_t>(leading > 0 ? 1 + (leading > 1 ? 1 : 0) : 0);
  const auto part_count = static_cast<std::int64_t>(parts);
  const auto rest = static_cast<std::int64_t>(copies.size() - leading);
  numeric::parallel_for(0, lead + part_count + rest, [&](std::int64_t i) {
    if (i < lead) {
      const std::size_t first = i == 0 ? 0 : 1;
      const std::size_t last = i == 0 ? 1 : leading;
      for (std::size_t c = first; c < last; ++c) lows[c] = rows.place(copies[c]);
      return;
    }
    if (i >= lead + part_count) {
      const auto c = leading + static_cast<std::size_t>(i - lead - part_count);
      lows[c] = rows.place(copies[c]);
      return;
    }
    const auto at = static_cast<std::size_t>(i - lead);
    found[at] = decode_part(from, at, buffers, ahead_[at + 1]);
  });
  std::swap(pieces_, ahead_);
  used_ = 1;
  piece_ = 0;
  taken_ = 0;
  for (const FilePart& part : found) {
    if (part.failed) {
      failed_ahead_ = true;
      return;
    }
  }
  use_file_block(found, 1);
}

std::size_t NumberReader::next_rows(float* first, std::size_t stride, std::size_t cols,
                                    std::size_t rows, here where) {
  bool low = false;
  return read_rows({first, stride, cols, 0, false}, rows, low, where);
}

std::size_t NumberReader::next_rows(float* first, std::size_t stride, std::size_t cols,
                                    std::size_t rows, float floor, bool& low, here where) {
  low = false;
  return read_rows({first, stride, cols, floor, true}, rows, low, where);
}

std::size_t NumberReader::read_rows(const Rows& layout, std::size_t rows, bool& low, here where) {
  if (layout.cols == 0 || rows == 0) return 0;
  const std::size_t total = layout.cols * rows;
  std::size_t done = 0;
  while (done < total) {
    if (have_decoded(where)) {
      bool stop = false;
      done = take_decoded(layout, done, total, stop, low);
      if (stop) return done;
      continue;
    }
    if (!pending_.empty()) return done;
    // A field that runs over the end of the buffer, or one of the file's last line.
    try {
      const float value = next_field(where);
      layout.at(done) = value;
      low |= layout.checking && !(value > layout.floor);
    } catch (const FatalError& error) {
      pending_ = error.message;
      return done;
    }
    ++done;
  }
  return done;
}

// The plain read of one field, for a field that the buffer does not hold whole.
float NumberReader::next_field(here where) {
  int c = peek(where);
  while (c == ' ' || c == '\t') {
    ++pos_;
    c = peek(where);
  }
  if (c < 0) fatal(msg::input_past_end, where);

  field_.clear();
  while (!ends_field(c)) {
    // Take the run of field bytes that the buffer holds in one piece.
    const std::size_t start = pos_;
    while (pos_ < end_ && !ends_field(static_cast<unsigned char>(buffer_[pos_])) &&
           buffer_[pos_] != '\0') {
      ++pos_;
    }
    field_.append(buffer_.get() + start, pos_ - start);
    c = peek(where);
  }

  while (c == ' ' || c == '\t') {
    ++pos_;
    c = peek(where);
  }
  if (c == ',' || c == '\n') {
    ++pos_;
  } else if (c == '\r') {
    ++pos_;
    if (peek(where) == '\n') ++pos_;
  }

  const TypedNumber number = parse_field_number(field_);
  if (number.status == NumberStatus::overflow) fatal(msg::overflow, where);
  return number.value;
}

}  // namespace textio
