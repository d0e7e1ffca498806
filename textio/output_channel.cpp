// The output channel: items placed on lines, buffered, and written out with every failure mapped.
#include "textio/output_channel.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "numeric/signals_held.hpp"
#include "textio/fatal.hpp"
#include "textio/signals.hpp"
#include "textio/system_errors.hpp"

namespace textio {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
// Whole lines laid out elsewhere gather up to this much before they are written.
constexpr std::size_t kLargeWrite = 1 << 20;
// What a file written back meanwhile hands over at a time.
constexpr std::uint64_t kWritebackStep = std::uint64_t{8} << 20;
}  // namespace

// The writeback thread's orders: the bytes from the start of the file it is to hand to the
// system's writeback, and whether to stop once it has.
struct OutputChannel::Writeback {
  std::mutex mutex;
  std::condition_variable wake;
  std::uint64_t requested = 0;
  bool stopping = false;
  std::thread thread;
};

OutputChannel::OutputChannel(Device device, int fd, std::string name)
    : device_(device), fd_(fd), name_(std::move(name)), terminal_(::isatty(fd) == 1) {
  buffer_.reserve(kBufferSize + 256);
}

OutputChannel::~OutputChannel() {
  close_quietly();
}

void OutputChannel::place(std::size_t length, here where) {
  if (moves_to_new_line(device_, column_, length)) end_line(where);
}

void OutputChannel::text(std::string_view item, here where) {
  check_break();
  place(item.size(), where);
  put(item, where);
}

void OutputChannel::number(float value, here where) {
  check_break();
  scratch_.clear();
  append_free_format(scratch_, value);
  place(scratch_.size(), where);
  put(scratch_, where);
}

void OutputChannel::number(float value, NumericTemplate pattern, here where) {
  check_break();
  scratch_.clear();
  append_template(scratch_, value, pattern);
  put(scratch_, where);
}

void OutputChannel::end_line(here where) {
  check_break();
  buffer_ += line_end(device_);
  column_ = 0;
  current_line_.clear();
  // A terminal shows each line as it is finished, so the user sees where a long step stands.
  if (buffer_.size() >= kBufferSize || (device_ == Device::console && terminal_)) flush(where);
}

void OutputChannel::append_lines(std::string_view chars, here where) {
  check_break();
  buffer_ += chars;
  column_ = 0;
  current_line_.clear();
  if (buffer_.size() >= kLargeWrite || (device_ == Device::console && terminal_)) flush(where);
}

void OutputChannel::answer_ended() {
  column_ = 0;
  current_line_.clear();
}

void OutputChannel::put(std::string_view chars, here where) {
  switch (device_) {
    case Device::disk:
      buffer_ += chars;
      column_ = column_after(device_, column_, chars.size());
      break;
    case Device::console:
      buffer_ += chars;
      current_line_ += chars;
      column_ = column_after(device_, column_, chars.size());
      break;
    case Device::printer:
      while (!chars.empty()) {
        const std::size_t room = static_cast<std::size_t>(kWidth - column_);
        const std::size_t take = chars.size() < room ? chars.size() : room;
        buffer_ += chars.substr(0, take);
        column_ += static_cast<int>(take);
        chars.remove_prefix(take);
        if (column_ == kWidth) {
          buffer_ += "\r\n";
          column_ = 0;
        }
      }
      break;
  }
  if (buffer_.size() >= kBufferSize) flush(where);
}

// Whether the console can take more within a short while, once a termination signal is ending
// the run: a console whose reader has stopped reading must not keep the process from ending.
bool OutputChannel::can_take_more() const noexcept {
  if (device_ != Device::console || !ending() || termination_signal() == 0) return true;
  pollfd output{fd_, POLLOUT, 0};
  return ::poll(&output, 1, 500) > 0;
}

void OutputChannel::empty_meanwhile() {
  const int fd = fd_;
  const auto empty = [this, fd] {
    while (::ftruncate(fd, 0) != 0) {
      if (errno != EINTR) {
        emptying_errno_ = errno;
        break;
      }
    }
  };
  try {
    const numeric::SignalsHeldFromNewThreads held;
    emptying_ = std::thread(empty);
  } catch (const std::system_error&) {
    empty();  // no thread to be had: emptied here and now, as when it was opened
  }
}

bool OutputChannel::emptied() noexcept {
  if (emptying_.joinable()) emptying_.join();
  if (emptying_errno_ == 0) return true;
  write_errno_ = emptying_errno_;
  return false;
}

void OutputChannel::hand_to_writeback() noexcept {
  if (!write_back_ || written_ - handed_ < kWritebackStep) return;
  try {
    if (!writeback_) {
      auto started = std::make_unique<Writeback>();
      Writeback* orders = started.get();
      const int fd = fd_;
      const numeric::SignalsHeldFromNewThreads held;
      started->thread = std::thread([orders, fd] {
        std::uint64_t done = 0;
        std::unique_lock lock(orders->mutex);
        for (;;) {
          orders->wake.wait(lock, [&] { return orders->stopping || orders->requested > done; });
          if (orders->requested == done) return;
          const std::uint64_t upto = orders->requested;
          lock.unlock();
          // Advice to start writing these pages out, not to wait for them: a failure is the
          // close's or the system's to report, as without it.
          ::sync_file_range(fd, static_cast<off_t>(done), static_cast<off_t>(upto - done),
                            SYNC_FILE_RANGE_WRITE);
          done = upto;
          lock.lock();
        }
      });
      writeback_ = std::move(started);
    }
    {
      const std::lock_guard lock(writeback_->mutex);
      writeback_->requested = written_;
    }
    writeback_->wake.notify_one();
    handed_ = written_;
  } catch (const std::system_error&) {
    write_back_ = false;  // no thread to be had: the close hands it all over, as without one
  }
}

void OutputChannel::stop_writeback() noexcept {
  if (!writeback_) return;
  {
    const std::lock_guard lock(writeback_->mutex);
    writeback_->stopping = true;
  }
  writeback_->wake.notify_one();
  writeback_->thread.join();
  writeback_.reset();
}

OutputChannel::Written OutputChannel::write_buffer() noexcept {
  if (!emptied()) return Written::failed;
  if (broken_) {
    buffer_.clear();
    return Written::all;
  }
  std::size_t done = 0;
  Written result = Written::all;
  while (done < buffer_.size() && fd_ >= 0) {
    // A console that blocks gives way to a break (a signal cuts a blocked write short), and at
    // the end of the run to a termination signal.
    if (device_ == Device::console && break_requested()) {
      result = Written::interrupted;
      break;
    }
    if (!can_take_more()) {
      result = Written::given_up;
      break;
    }
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      written_ += static_cast<std::uint64_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    write_errno_ = n < 0 ? errno : EIO;
    result = Written::failed;
    break;
  }
  buffer_.erase(0, result == Written::all ? buffer_.size() : done);
  hand_to_writeback();
  if (result == Written::given_up) broken_ = true;
  return result;
}

void OutputChannel::flush(here where) {
  const Written written = write_buffer();
  if (written == Written::all || written == Written::given_up) return;
  if (written == Written::interrupted) {
    check_break();
    return;
  }
  if (device_ != Device::console) {
    fatal(write_error_message(write_errno_, device_ == Device::printer), where);
  }
  // Nothing more goes to a console that has failed; while the run ends the failure is ignored.
  broken_ = true;
  buffer_.clear();
  if (ending()) return;
  const bool no_space = write_errno_ == ENOSPC || write_errno_ == EDQUOT;
  console_failed(no_space ? msg::disk_full : msg::device_io_error, write_errno_ == EPIPE, where);
}

void OutputChannel::flush_before_current_line(here where) {
  // The current line's characters since the last write are the end of the buffer.
  const std::size_t pending = std::min(current_line_.size(), buffer_.size());
  buffer_.resize(buffer_.size() - pending);
  flush(where);
}

void OutputChannel::close(here where) {
  if (fd_ < 0) return;
  flush(where);
  stop_writeback();
  const int fd = fd_;
  fd_ = -1;
  if (device_ != Device::console && ::close(fd) != 0 && errno != EINTR) {
    fatal(write_error_message(errno, device_ == Device::printer), where);
  }
}

void OutputChannel::close_quietly() noexcept {
  if (fd_ < 0) return;
  write_buffer();
  stop_writeback();
  if (device_ != Device::console) ::close(fd_);
  fd_ = -1;
}

}  // namespace textio
