// How a program takes signals: Ctrl+C as a break, SIGTERM and SIGHUP as a break that ends the
// run by that signal, Ctrl+Z at a prompt as a suspension the line editor recovers from.
#pragma once

#include <signal.h>

namespace textio {

// Installs the handlers; a pipe whose reader has gone then shows as a failing write.
void catch_signals();

// SIGTERM or SIGHUP, once received (the first of them); 0 before.
int termination_signal() noexcept;
// Ends the process by `signal` with its default action, so that its parent sees that signal.
[[noreturn]] void raise_again(int signal) noexcept;

// Whether the last Ctrl+C was typed at the terminal, whose echo has then shown "^C".
bool break_typed_at_terminal() noexcept;

// The signals that end a wait for input: blocked outside the wait, let through during it.
sigset_t waking_signals();

// Ctrl+Z while the line editor waits: recorded instead of stopping at once, so that the editor
// can give the terminal back first; and the process continued after any stop, so that it can
// take the terminal again and draw its line anew.
void catch_suspend(bool catching);
bool take_suspend_request() noexcept;
bool take_continue_notice() noexcept;

}  // namespace textio
