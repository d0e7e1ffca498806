// Fatal errors, and the state of breaks and of the ending.
#include "numeric/failure.hpp"

#include <atomic>
#include <cstdint>
#include <cstdio>

namespace numeric {

namespace {
std::atomic<bool> break_flag{false};
std::atomic<bool> framed{false};
std::atomic<bool> ending_flag{false};
std::atomic<int> holds{0};

}  // namespace

void fatal(std::string_view message, std::source_location where) {
  if (framed.load(std::memory_order_relaxed)) begin_ending();
  throw FatalError{std::string(message), where};
}

void console_failed(std::string_view message, bool reader_gone, std::source_location where) {
  if (framed.load(std::memory_order_relaxed)) begin_ending();
  throw ConsoleFailure{{std::string(message), where}, reader_gone};
}

void request_break() noexcept {
  if (!ending()) break_flag.store(true, std::memory_order_relaxed);
}
bool break_requested() noexcept {
  return holds.load(std::memory_order_relaxed) == 0 && break_flag.load(std::memory_order_relaxed);
}
void clear_break() noexcept {
  break_flag.store(false, std::memory_order_relaxed);
}
void check_break() {
  if (break_requested()) throw BreakRequested{};
}

void frame_program() noexcept {
  framed.store(true, std::memory_order_relaxed);
}
void begin_ending() noexcept {
  ending_flag.store(true, std::memory_order_relaxed);
  break_flag.store(false, std::memory_order_relaxed);
}
bool ending() noexcept {
  return ending_flag.load(std::memory_order_relaxed);
}

BreakHold::BreakHold() noexcept {
  holds.fetch_add(1, std::memory_order_relaxed);
}
BreakHold::~BreakHold() {
  holds.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace numeric
