// Fatal errors, their report line and location, and the state of breaks and of the ending.
#include "textio/fatal.hpp"

#include <atomic>
#include <cstdint>
#include <cstdio>

namespace textio {

namespace {
std::atomic<bool> break_flag{false};
std::atomic<bool> framed{false};
std::atomic<bool> ending_flag{false};
std::atomic<int> holds{0};

std::uint16_t file_id(std::string_view path) {
  const auto slash = path.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::uint32_t h = 2166136261u;  // FNV-1a, folded to 16 bits
  for (unsigned char c : base) h = (h ^ c) * 16777619u;
  return static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFFu));
}
}  // namespace

void fatal(std::string_view message, std::source_location where) {
  if (framed.load(std::memory_order_relaxed)) begin_ending();
  throw FatalError{std::string(message), where};
}

void console_failed(std::string_view message, bool reader_gone, std::source_location where) {
  if (framed.load(std::memory_order_relaxed)) begin_ending();
  throw ConsoleFailure{{std::string(message), where}, reader_gone};
}

std::string location_text(const std::source_location& where) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(file_id(where.file_name())),
                static_cast<unsigned>(where.line() & 0xFFFFu));
  return text;
}

std::string report_line(std::string_view message, std::string_view program_name,
                        const std::source_location& where) {
  std::string name(program_name.substr(0, 8));
  name.resize(8, ' ');
  std::string line(message);
  line += " in module ";
  line += name;
  line += " at address ";
  line += location_text(where);
  return line;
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

}  // namespace textio
