// The console: the screen as an output channel, answers read through the line editor at a
// terminal or line by line from redirected input, and the key wait at the end of a run.
#include "textio/console.hpp"

#include <poll.h>
#include <readline/history.h>
#include <readline/readline.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>

#include "textio/fatal.hpp"
#include "textio/number_text.hpp"
#include "textio/runtime.hpp"
#include "textio/signals.hpp"

namespace textio {

namespace {

using runtime::Completion;

bool stdin_is_terminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

enum class Wait { ready, broken, suspended, continued };

// Waits until standard input can be read, or a break or Ctrl+Z arrives. The signals are let
// through only during the wait itself, so that one arriving just before it still ends it
// instead of leaving the program blocked in a read until the next line comes.
Wait wait_for_input() {
  const sigset_t waking = waking_signals();
  sigset_t previous;
  ::sigprocmask(SIG_BLOCK, &waking, &previous);
  Wait result = Wait::ready;
  for (;;) {
    if (break_requested()) {
      result = Wait::broken;
      break;
    }
    if (take_suspend_request()) {
      result = Wait::suspended;
      break;
    }
    if (take_continue_notice()) {
      result = Wait::continued;
      break;
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::ppoll(&input, 1, nullptr, &previous) >= 0 || errno != EINTR) break;
  }
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  return result;
}

// An answer keeps this much of its line; the rest of the line is read and dropped, so that an
// endless line (standard input from /dev/zero) costs no memory.
constexpr std::size_t kAnswerBytes = 65536;

// The next answer line from a redirected standard input, read in blocks; nullopt at its end.
std::optional<std::string> next_line(runtime::AnswerLines& in) {
  for (;;) {
    const std::size_t newline = in.pending.find('\n', in.scanned);
    if (newline != std::string::npos) {
      std::string line = in.pending.substr(0, std::min(newline, kAnswerBytes));
      in.pending.erase(0, newline + 1);
      in.scanned = 0;
      return line;
    }
    // No line end yet: all that is pending is the start of one line.
    if (in.pending.size() > kAnswerBytes) {
      in.pending.resize(kAnswerBytes);
      in.dropping = true;
    }
    in.scanned = in.pending.size();
    if (in.at_end) {
      if (in.pending.empty()) return std::nullopt;
      std::string line = std::move(in.pending);
      in.pending.clear();
      in.scanned = 0;
      in.dropping = false;
      return line;
    }
    if (wait_for_input() == Wait::broken) check_break();
    char block[4096];
    const ssize_t n = ::read(STDIN_FILENO, block, sizeof block);
    if (n < 0 && errno == EINTR) {
      check_break();
      continue;
    }
    if (n <= 0) {
      in.at_end = true;
      continue;
    }
    std::string_view got(block, static_cast<std::size_t>(n));
    if (in.dropping) {
      // The rest of an overlong line goes up to its line end, which is kept.
      const std::size_t end = got.find('\n');
      if (end == std::string_view::npos) continue;
      got.remove_prefix(end);
      in.dropping = false;
    }
    in.pending.append(got);
  }
}

char** complete(const char*, int, int) {
  // File names complete through readline's own filename completer; other prompts complete nothing.
  if (runtime::console.completion == Completion::none) rl_attempted_completion_over = 1;
  return nullptr;
}

// A break while the line editor waits: the first call ends its line as Enter would, after the
// "^C" that the terminal would have echoed, so that "*Break*" starts a line of its own; later
// calls (a completion query that wants another key) give the end of input.
int end_line_for_break() {
  if (runtime::console.break_shown_by_editor) return EOF;
  runtime::console.break_shown_by_editor = true;
  if (break_typed_at_terminal()) {
    rl_point = rl_end;
    rl_redisplay();
    std::fputs("^C", rl_outstream);
  }
  return '\n';
}

// After the process was stopped and continued: the terminal prepared again for the line editor
// and the prompt drawn anew with what was typed.
void take_the_terminal_again() {
  take_continue_notice();
  rl_reset_after_signal();
  std::fputs("\r", rl_outstream);
  rl_forced_update_display();
}

// Ctrl+Z at a prompt: the terminal is given back as it was, the process stops, and once it is
// continued the line editor takes the terminal again.
void suspend_line_editor() {
  rl_cleanup_after_signal();
  catch_suspend(false);
  sigset_t suspend;
  sigset_t before;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &suspend, &before);
  ::raise(SIGTSTP);  // the default action stops the process here until it is continued
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  catch_suspend(true);
  take_the_terminal_again();
}

// Stopped by another process and continued: whatever ran meanwhile (the shell) may have set the
// terminal its own way.
void continue_line_editor() {
  rl_cleanup_after_signal();
  take_the_terminal_again();
}

// Reads keys for readline; Ctrl+C makes the read return so that the break is taken at once.
int read_key(FILE*) {
  for (;;) {
    const Wait wait = wait_for_input();
    if (wait == Wait::broken) return end_line_for_break();
    if (wait == Wait::suspended) {
      suspend_line_editor();
      continue;
    }
    if (wait == Wait::continued) {
      continue_line_editor();
      continue;
    }
    unsigned char c;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    return EOF;
  }
}

void set_up_readline() {
  if (runtime::console.editor_ready) return;
  runtime::console.editor_ready = true;
  rl_catch_signals = 0;
  rl_catch_sigwinch = 1;
  rl_getc_function = read_key;
  rl_attempted_completion_function = complete;
  // An answer runs to the end of the line: a file name completes whole, blanks and all.
  rl_completer_word_break_characters = "";
  rl_readline_name = "sizepca";
  using_history();
}

// One line from the line editor; nullopt at the end of input.
std::optional<std::string> edit_line(Completion completion, here where) {
  OutputChannel& screen = console();
  screen.flush_before_current_line(where);
  set_up_readline();
  runtime::console.completion = completion;
  // Readline redraws the whole line: what was already on it and the prompt.
  const std::string prompt = screen.current_line();
  std::fputs("\r", stdout);
  catch_suspend(true);
  char* typed = ::readline(prompt.c_str());
  catch_suspend(false);
  screen.answer_ended();  // readline has left the cursor at the start of a line
  if (break_requested()) std::free(typed);
  check_break();
  if (typed == nullptr) return std::nullopt;
  std::string line = typed;
  if (line.size() > kAnswerBytes) line.resize(kAnswerBytes);
  if (*typed != '\0') add_history(typed);
  std::free(typed);
  return line;
}

// When answers come from a file, which question it ran out at: the prompt and its question
// mark, trimmed of blanks, on standard error.
void note_answers_ended(std::string_view prompt) {
  if (::isatty(STDIN_FILENO) == 1) return;
  std::string question = std::string(prompt) + "?";
  question.erase(0, question.find_first_not_of(' '));
  std::fprintf(stderr, "%s: the answers ended at: %s\n", program_invocation_short_name,
               question.c_str());
}

// One answer line, without its line end; `prompt` has already been written to the console.
std::string read_answer(std::string_view prompt, Completion completion, here where) {
  OutputChannel& screen = console();
  std::optional<std::string> line;
  if (interactive()) {
    line = edit_line(completion, where);
  } else {
    screen.flush(where);
    line = next_line(runtime::console.redirected);
    check_break();
  }
  if (!line) {
    note_answers_ended(prompt);
    fatal(msg::input_past_end, where);
  }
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
    const std::string line = read_answer(prompt, completion, where);
    if (std::optional<std::string> answer = parse_text_answer(line)) return *answer;
    redo_from_start(where);
  }
}

}  // namespace

bool interactive() {
  std::optional<bool>& both = runtime::console.interactive;
  if (!both) both = stdin_is_terminal() && ::isatty(STDOUT_FILENO) == 1;
  return *both;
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
    const TypedNumber number = parse_typed_number(read_answer(prompt, Completion::none, where));
    if (number.status == NumberStatus::ok) return number.value;
    if (number.status == NumberStatus::overflow) screen.line("Overflow", where);
    redo_from_start(where);
  }
}

void start_break_line() {
  OutputChannel& screen = console();
  // Outside the line editor the terminal itself has echoed "^C" where the cursor stood.
  termios modes{};
  if (::isatty(STDOUT_FILENO) == 1 && break_typed_at_terminal() &&
      !runtime::console.break_shown_by_editor && ::tcgetattr(STDIN_FILENO, &modes) == 0 &&
      (modes.c_lflag & ECHO) != 0 && (modes.c_lflag & ECHOCTL) != 0) {
    ssize_t ignored = ::write(STDOUT_FILENO, "\n", 1);
    (void)ignored;
  }
  if (screen.column() != 0) screen.end_line();
}

namespace {

// Waits up to `milliseconds` for a key; the key, or -1 when none came or a termination signal
// ends the wait.
int next_key(int milliseconds) {
  const sigset_t waking = waking_signals();
  sigset_t previous;
  ::sigprocmask(SIG_BLOCK, &waking, &previous);
  int key = -1;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const timespec limit{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
  if (termination_signal() == 0 &&
      ::ppoll(&input, 1, milliseconds < 0 ? nullptr : &limit, &previous) > 0) {
    unsigned char c;
    if (::read(STDIN_FILENO, &c, 1) == 1) key = c;
  }
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  return key;
}

// The rest of an escape sequence (arrow and function keys), so that none of it is left for the
// shell: CSI parameters up to the final byte, one byte after SS3, one after ESC otherwise.
void drop_escape_sequence() {
  constexpr int kWithin = 100;  // the bytes of one key arrive together
  const int second = next_key(kWithin);
  if (second == '[') {
    for (int c = next_key(kWithin); c >= 0 && !(c >= 0x40 && c <= 0x7E); c = next_key(kWithin)) {
    }
  } else if (second == 'O') {
    next_key(kWithin);
  }
}

}  // namespace

KeyWait::KeyWait(bool at_keyboard) {
  if (!at_keyboard || ::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
  held_ = true;
  // No echo from now on, so that keys typed while the run ends do not show; Ctrl+C arrives as a
  // key like any other.
  termios raw = saved_;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

KeyWait::~KeyWait() {
  if (held_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

void KeyWait::wait() {
  if (!held_) return;
  const timespec pause{0, 500'000'000};
  ::nanosleep(&pause, nullptr);
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  // The request shows once the wait is ready for its key.
  console().flush();
  if (next_key(-1) == 0x1B) drop_escape_sequence();
}

}  // namespace textio
