// The console: standard output as an 80-column channel, and answers typed on standard input.
#pragma once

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
// start" while it is invalid. `ask_file_name` offers file-name completion while typing.
std::string ask_text(std::string_view prompt, here where = here::current());
std::string ask_file_name(std::string_view prompt, here where = here::current());

// The same for a number answer ("Overflow" and "Redo from start" for one beyond the float range).
float ask_number(std::string_view prompt, here where = here::current());

// After a fatal error or a break at the keyboard: a short pause, typed-ahead keys discarded, one
// key read without echo (Ctrl+C counts as one, an arrow key's whole escape sequence is read).
// A termination signal ends the wait.
void wait_for_key();

// Before "*Break*": the cursor put at the start of a line of its own, after the "^C" that the
// terminal or the line editor has shown.
void start_break_line();

}  // namespace textio
