// The signal handlers: each only records what arrived, the program acts on it at its next step.
#include "textio/signals.hpp"

#include <unistd.h>

#include <atomic>

#include "textio/fatal.hpp"
#include "textio/runtime.hpp"

namespace textio {

namespace {

using runtime::signals;

extern "C" void on_interrupt(int, siginfo_t* info, void*) {
  // The terminal's keyboard sends it from the kernel; kill() from a process does not.
  signals.typed_break.store(info != nullptr && info->si_code == SI_KERNEL,
                            std::memory_order_relaxed);
  request_break();
}

extern "C" void on_termination(int signal) {
  int none = 0;
  signals.terminated_by.compare_exchange_strong(none, signal, std::memory_order_relaxed);
  request_break();
}

extern "C" void on_suspend(int) {
  signals.suspend_requested.store(true, std::memory_order_relaxed);
}

extern "C" void on_continue(int) {
  signals.continued.store(true, std::memory_order_relaxed);
}

// No SA_RESTART: a waiting read returns, so that the signal is taken at once.
void handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// A signal ignored when the program was started stays ignored (a run under nohup keeps going
// when the terminal hangs up), as careful Unix programs do.
bool ignored_from_the_start(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void catch_signals() {
  struct sigaction interrupt {};
  interrupt.sa_sigaction = on_interrupt;
  interrupt.sa_flags = SA_SIGINFO;
  sigemptyset(&interrupt.sa_mask);
  sigaction(SIGINT, &interrupt, nullptr);
  for (int signal : {SIGTERM, SIGHUP}) {
    if (!ignored_from_the_start(signal)) handle(signal, on_termination);
  }
  signals.suspend_ignored = ignored_from_the_start(SIGTSTP);
  handle(SIGPIPE, SIG_IGN);
}

int termination_signal() noexcept {
  return signals.terminated_by.load(std::memory_order_relaxed);
}

void raise_again(int signal) noexcept {
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // not reached: the default action ends the process
}

bool break_typed_at_terminal() noexcept {
  return signals.typed_break.load(std::memory_order_relaxed);
}

sigset_t waking_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT}) sigaddset(&set, signal);
  return set;
}

void catch_suspend(bool catching) {
  signals.suspend_requested.store(false, std::memory_order_relaxed);
  signals.continued.store(false, std::memory_order_relaxed);
  if (!signals.suspend_ignored) handle(SIGTSTP, catching ? on_suspend : SIG_DFL);
  handle(SIGCONT, catching ? on_continue : SIG_DFL);
}

bool take_suspend_request() noexcept {
  return signals.suspend_requested.exchange(false, std::memory_order_relaxed);
}

bool take_continue_notice() noexcept {
  return signals.continued.exchange(false, std::memory_order_relaxed);
}

}  // namespace textio
