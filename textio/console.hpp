// The console: standard output as an 80-column channel, and answers typed on standard input.
#pragma once

#include <termios.h>

#include <source_location>
#include <string>
#include <string_view>

#include "textio/output_channel.hpp"

namespace textio {

using here = std::source_location;

OutputChannel& console();

// Both standard input and standard output are terminals: the user types at the screen.
bool interactive();

// Blanks a terminal and puts the cursor at the top left; writes nothing when output is redirected.
void clear_screen();

// Shows `prompt`, "?" and a blank, and reads one text answer, asked again after "Redo from
// start" while it is invalid. `ask_file_name` offers file-name completion while typing, of the
// whole answer, blanks and all. At a terminal, Ctrl+Z suspends the run with the terminal given
// back, and the prompt and the text typed are drawn again when it is continued.
std::string ask_text(std::string_view prompt, here where = here::current());
std::string ask_file_name(std::string_view prompt, here where = here::current());

// The same for a number answer ("Overflow" and "Redo from start" for one beyond the float range).
float ask_number(std::string_view prompt, here where = here::current());

// The key wait at the end of a run at the keyboard. From its construction keys typed are not
// echoed; wait() makes a short pause, discards typed-ahead keys, shows what the console holds
// and reads one key (Ctrl+C counts as one, an arrow key's whole escape sequence is read; a
// termination signal ends the wait). The terminal is given back as it was on destruction.
class KeyWait {
 public:
  explicit KeyWait(bool at_keyboard);
  KeyWait(const KeyWait&) = delete;
  KeyWait& operator=(const KeyWait&) = delete;
  ~KeyWait();
  void wait();

 private:
  termios saved_{};
  bool held_ = false;
};

// Before "*Break*": the cursor put at the start of a line of its own, after the "^C" that the
// terminal or the line editor has shown.
void start_break_line();

}  // namespace textio
