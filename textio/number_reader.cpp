#include "textio/number_reader.hpp"

#include <unistd.h>

#include <cerrno>

#include "textio/fatal.hpp"
#include "textio/number_text.hpp"

namespace textio {

namespace {
constexpr std::size_t kBufferSize = 1 << 18;

bool ends_field(int c) {
  return c < 0 || c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
}
}  // namespace

NumberReader::NumberReader(int fd) : fd_(fd), buffer_(kBufferSize) {}

NumberReader NumberReader::from_text(std::string_view text) {
  NumberReader reader;
  reader.buffer_.assign(text.begin(), text.end());
  reader.end_ = text.size();
  return reader;
}

NumberReader::NumberReader(NumberReader&& other) noexcept
    : fd_(other.fd_),
      buffer_(std::move(other.buffer_)),
      pos_(other.pos_),
      end_(other.end_),
      field_(std::move(other.field_)) {
  other.fd_ = -1;
}

NumberReader::~NumberReader() {
  close();
}

void NumberReader::close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void NumberReader::refill(here where) {
  pos_ = end_ = 0;
  while (fd_ >= 0) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) {
      check_break();
      continue;
    }
    if (n < 0) fatal(msg::device_io_error, where);
    if (n == 0) close();
    end_ = static_cast<std::size_t>(n);
    return;
  }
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

float NumberReader::next(here where) {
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
    field_.append(buffer_.data() + start, pos_ - start);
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
