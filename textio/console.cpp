#include "textio/console.hpp"

#include <poll.h>
#include <readline/history.h>
#include <readline/readline.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "textio/fatal.hpp"
#include "textio/number_text.hpp"

namespace textio {

namespace {

enum class Completion { none, file_names };

bool stdin_is_terminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

// Waits until standard input can be read; false when Ctrl+C has been pressed. SIGINT is let
// through only during the wait itself, so that one arriving just before the wait still ends it
// instead of leaving the program blocked in a read until the next line comes.
bool wait_for_input() {
  sigset_t interrupt;
  sigset_t previous;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  ::sigprocmask(SIG_BLOCK, &interrupt, &previous);
  while (!break_requested()) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::ppoll(&input, 1, nullptr, &previous) >= 0 || errno != EINTR) break;
  }
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  return !break_requested();
}

// Answer lines from a redirected standard input, read in blocks.
class LineSource {
 public:
  std::optional<std::string> next_line() {
    for (;;) {
      const std::size_t newline = pending_.find('\n', scanned_);
      if (newline != std::string::npos) {
        std::string line = pending_.substr(0, newline);
        pending_.erase(0, newline + 1);
        scanned_ = 0;
        return line;
      }
      scanned_ = pending_.size();
      if (at_end_) {
        if (pending_.empty()) return std::nullopt;
        std::string line = std::move(pending_);
        pending_.clear();
        scanned_ = 0;
        return line;
      }
      if (!wait_for_input()) check_break();
      char block[4096];
      const ssize_t n = ::read(STDIN_FILENO, block, sizeof block);
      if (n < 0 && errno == EINTR) {
        check_break();
        continue;
      }
      if (n <= 0) {
        at_end_ = true;
        continue;
      }
      pending_.append(block, static_cast<std::size_t>(n));
    }
  }

 private:
  std::string pending_;
  std::size_t scanned_ = 0;
  bool at_end_ = false;
};

LineSource& line_source() {
  static LineSource source;
  return source;
}

Completion completion_now = Completion::none;

char** complete(const char*, int, int) {
  // File names complete through readline's own filename completer; other prompts complete nothing.
  if (completion_now == Completion::none) rl_attempted_completion_over = 1;
  return nullptr;
}

// Reads keys for readline; Ctrl+C makes the read return so that the break is taken at once.
int read_key(FILE*) {
  for (;;) {
    if (!wait_for_input()) return EOF;
    unsigned char c;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) {
      if (break_requested()) return EOF;
      continue;
    }
    return EOF;
  }
}

void set_up_readline() {
  static bool done = false;
  if (done) return;
  done = true;
  rl_catch_signals = 0;
  rl_catch_sigwinch = 1;
  rl_getc_function = read_key;
  rl_attempted_completion_function = complete;
  rl_readline_name = "sizepca";
  using_history();
}

// One answer line, without its line end; the prompt has already been written to the console.
std::string read_answer(Completion completion, here where) {
  OutputChannel& screen = console();
  std::optional<std::string> line;
  if (interactive()) {
    screen.flush_before_current_line(where);
    set_up_readline();
    completion_now = completion;
    // Readline redraws the whole line: what was already on it and the prompt.
    const std::string prompt = screen.current_line();
    std::fputs("\r", stdout);
    char* typed = ::readline(prompt.c_str());
    screen.answer_ended();  // readline has left the cursor at the start of a line
    if (break_requested()) std::free(typed);
    check_break();
    if (typed != nullptr) {
      line = typed;
      if (*typed != '\0') add_history(typed);
      std::free(typed);
    }
  } else {
    screen.flush(where);
    line = line_source().next_line();
    check_break();
  }
  if (!line) fatal(msg::input_past_end, where);
  if (!line->empty() && line->back() == '\r') line->pop_back();
  screen.answer_ended();
  // Without a terminal's echo, a line end stands in for the Enter.
  if (!interactive()) screen.end_line(where);
  return *line;
}

void redo_from_start(here where) {
  OutputChannel& screen = console();
  screen.end_line(where);
  screen.line("Redo from start", where);
}

std::string ask(std::string_view prompt, Completion completion, here where) {
  OutputChannel& screen = console();
  for (;;) {
    screen.text(prompt, where);
    screen.text("? ", where);
    const std::string line = read_answer(completion, where);
    if (std::optional<std::string> answer = parse_text_answer(line)) return *answer;
    redo_from_start(where);
  }
}

}  // namespace

OutputChannel& console() {
  static OutputChannel screen(OutputChannel::Device::console, STDOUT_FILENO, "");
  return screen;
}

bool interactive() {
  static const bool both = stdin_is_terminal() && ::isatty(STDOUT_FILENO) == 1;
  return both;
}

void clear_screen() {
  if (::isatty(STDOUT_FILENO) != 1) return;
  OutputChannel& screen = console();
  screen.flush();
  const char clear[] = "\x1b[H\x1b[2J";
  ssize_t ignored = ::write(STDOUT_FILENO, clear, sizeof clear - 1);
  (void)ignored;
  screen.answer_ended();
}

std::string ask_text(std::string_view prompt, here where) {
  return ask(prompt, Completion::none, where);
}

std::string ask_file_name(std::string_view prompt, here where) {
  return ask(prompt, Completion::file_names, where);
}

float ask_number(std::string_view prompt, here where) {
  OutputChannel& screen = console();
  for (;;) {
    screen.text(prompt, where);
    screen.text("? ", where);
    const TypedNumber number = parse_typed_number(read_answer(Completion::none, where));
    if (number.status == NumberStatus::ok) return number.value;
    if (number.status == NumberStatus::overflow) screen.line("Overflow", where);
    redo_from_start(where);
  }
}

void wait_for_key() {
  console().flush();
  const timespec pause{0, 500'000'000};
  ::nanosleep(&pause, nullptr);
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  char key;
  ssize_t ignored = ::read(STDIN_FILENO, &key, 1);
  (void)ignored;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace textio
