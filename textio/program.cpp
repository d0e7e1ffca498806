#include "textio/program.hpp"

#include <signal.h>

#include <cstdio>
#include <new>
#include <string>

#include "textio/console.hpp"
#include "textio/fatal.hpp"
#include "textio/files.hpp"
#include "textio/usage.hpp"

namespace textio {

namespace {

extern "C" void on_interrupt(int) {
  request_break();
}

void catch_interrupts() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns, so the break is taken at once
  sigaction(SIGINT, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

// The end after a fatal error or a break: the key wait at the keyboard, everything written out.
int end_abnormally() {
  OutputChannel& screen = console();
  if (interactive()) {
    screen.end_line();
    screen.text("Hit any key to return to system");
    wait_for_key();
    screen.end_line();
  }
  screen.close_quietly();
  close_all_files_quietly();
  return 255;
}

int report_fatal(const ProgramInfo& program, const FatalError& error) {
  OutputChannel& screen = console();
  try {
    screen.end_line();
    screen.line(report_line(error.message, program.name, error.where));
  } catch (const BreakRequested&) {
  }
  return end_abnormally();
}

int report_break() {
  OutputChannel& screen = console();
  clear_break();
  try {
    if (screen.column() != 0) screen.end_line();
    screen.line("*Break*");
  } catch (const BreakRequested&) {
  }
  return end_abnormally();
}

}  // namespace

int run_program(const ProgramInfo& program, int argc, char** argv, void (*dialogue)()) {
  if (argc > 1) {
    const std::string argument = argv[1];
    if (argc == 2 && argument == "--help") {
      print_help(stdout, program);
      return 0;
    }
    if (argc == 2 && argument == "--version") {
      std::printf("%.*s (sizepca) %s\n", static_cast<int>(program.command.size()),
                  program.command.data(), SIZEPCA_VERSION);
      return 0;
    }
    print_usage(stderr, program);
    return 2;
  }
  catch_interrupts();
  try {
    dialogue();
    close_all_files();
    console().close();
    return 0;
  } catch (const FatalError& error) {
    return report_fatal(program, error);
  } catch (const std::bad_alloc&) {
    // Storage is checked against the memory available before it is taken; this is the backstop
    // for any other allocation that fails.
    return report_fatal(
        program, FatalError{std::string(msg::out_of_memory), std::source_location::current()});
  } catch (const BreakRequested&) {
    return report_break();
  }
}

}  // namespace textio
