// Fatal errors, and the rules of breaks and of the ending over their state in the runtime.
#include "numeric/failure.hpp"

#include <atomic>

#include "numeric/runtime.hpp"

namespace numeric {

using runtime::breaks;

void fatal(std::string_view message, std::source_location where) {
  // The ending begins before the throw, so code run during unwinding already finds ending() true
  // and no break pending. Before frame_program() the error leaves break handling unchanged.
  if (breaks.framed.load(std::memory_order_relaxed)) begin_ending();
  throw FatalError{std::string(message), where};
}

void console_failed(std::string_view message, bool reader_gone, std::source_location where) {
  if (breaks.framed.load(std::memory_order_relaxed)) begin_ending();
  // Since ConsoleFailure derives from FatalError, a handler that tells them apart must come before
  // one for FatalError.
  throw ConsoleFailure{{std::string(message), where}, reader_gone};
}

void request_break() noexcept {
  if (!ending()) breaks.requested.store(true, std::memory_order_relaxed);
}
bool break_requested() noexcept {
  return breaks.holds.load(std::memory_order_relaxed) == 0 &&
         breaks.requested.load(std::memory_order_relaxed);
}
void clear_break() noexcept {
  breaks.requested.store(false, std::memory_order_relaxed);
}
void check_break() {
  // Throwing leaves the request set, so a further check throws again until clear_break() or
  // begin_ending() runs.
  if (break_requested()) throw BreakRequested{};
}

void frame_program() noexcept {
  breaks.framed.store(true, std::memory_order_relaxed);
}
void begin_ending() noexcept {
  // Set before the request is cleared: in the opposite order, a Ctrl+C between the two stores
  // would stay pending.
  breaks.ending.store(true, std::memory_order_relaxed);
  breaks.requested.store(false, std::memory_order_relaxed);
}
bool ending() noexcept {
  return breaks.ending.load(std::memory_order_relaxed);
}

BreakHold::BreakHold() noexcept {
  // A count, not a flag, so holds may nest: with two alive, ending one leaves 1 and breaks stay
  // hidden.
  breaks.holds.fetch_add(1, std::memory_order_relaxed);
}
BreakHold::~BreakHold() {
  breaks.holds.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace numeric
