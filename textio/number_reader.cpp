#include "textio/number_reader.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "numeric/parallel.hpp"
#include "textio/fatal.hpp"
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
      pending_(std::move(other.pending_)) {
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

// Whether a decoded number is ready, after decoding the whole lines that the buffer holds from
// the current field on. A field beyond the float range among them becomes the pending failure.
bool NumberReader::have_decoded() {
  for (;;) {
    while (piece_ < used_) {
      if (taken_ < pieces_[piece_].values.size()) return true;
      ++piece_;
      taken_ = 0;
    }
    if (!pending_.empty()) return false;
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
  if (have_decoded()) return pieces_[piece_].values[taken_++];
  if (!pending_.empty()) fatal(pending_, where);
  return next_field(where);
}

std::size_t NumberReader::next_many(float* values, std::size_t count, here where) {
  std::size_t done = 0;
  while (done < count) {
    if (have_decoded()) {
      const std::vector<float>& decoded = pieces_[piece_].values;
      const std::size_t take = std::min(count - done, decoded.size() - taken_);
      std::copy_n(decoded.data() + taken_, take, values + done);
      taken_ += take;
      done += take;
      continue;
    }
    if (!pending_.empty()) return done;
    // A field that runs over the end of the buffer, or one of the file's last line.
    try {
      values[done] = next_field(where);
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
