// The frame of every program: the command line, the signals, and the ways a run ends.
#include "textio/program.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <new>
#include <string>

#include "textio/console.hpp"
#include "textio/fatal.hpp"
#include "textio/files.hpp"
#include "textio/runtime.hpp"
#include "textio/signals.hpp"
#include "textio/usage.hpp"

namespace textio {

namespace {

// A descriptor 0, 1 or 2 that is closed would be taken by the first file opened, which would then
// receive the console: each is opened on /dev/null first.
void open_missing_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

// What the program has registered to keep when the run ends early; failures are ignored, for the
// run is ending anyway with its own message.
void keep_what_was_typed() noexcept {
  for (const std::function<void()>& keep : runtime::early_end.keepers) {
    try {
      keep();
    } catch (...) {
    }
  }
}

// Every early end: its message shown, what the program keeps written, the key wait at the
// keyboard (not when a signal or a failed console ends the run), every file written out and
// closed, and the end by the termination signal when one came. Failures of the console are
// ignored from here on.
int end_early(bool console_usable, const std::function<void()>& show_message) {
  begin_ending();
  OutputChannel& screen = console();
  {
    const bool at_keyboard = console_usable && interactive();
    KeyWait keys(at_keyboard && termination_signal() == 0);
    try {
      show_message();
    } catch (const FatalError&) {
    }
    keep_what_was_typed();
    if (at_keyboard && termination_signal() == 0) {
      try {
        screen.end_line();
        screen.text("Hit any key to return to system");
        keys.wait();
        screen.end_line();
      } catch (const FatalError&) {
      }
    }
  }  // the terminal given back before the files are closed and a signal ends the process
  screen.close_quietly();
  close_all_files_quietly();
  if (termination_signal() != 0) raise_again(termination_signal());
  return 255;
}

int report_fatal(const ProgramInfo& program, const FatalError& error) {
  return end_early(true, [&] {
    OutputChannel& screen = console();
    screen.end_line();
    screen.line(report_line(error.message, program.name, error.where));
  });
}

// The console itself failed: the report line goes to standard error, unless the reader of the
// pipe it wrote to has gone, and nothing more is shown.
int report_console_failure(const ProgramInfo& program, const ConsoleFailure& error) {
  return end_early(false, [&] {
    if (error.reader_gone) return;
    const std::string line = report_line(error.message, program.name, error.where) + "\n";
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
  });
}

int report_break() {
  begin_ending();
  // Before the key wait takes the echo away: it tells whether the terminal has shown "^C".
  try {
    start_break_line();
  } catch (const FatalError&) {
  }
  return end_early(true, [] { console().line("*Break*"); });
}

int run_dialogue(const ProgramInfo& program, void (*dialogue)()) {
  try {
    dialogue();
    close_all_files();
    console().close();
    return 0;
  } catch (const ConsoleFailure& error) {
    return report_console_failure(program, error);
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

}  // namespace

int run_program(const ProgramInfo& program, int argc, char** argv, void (*dialogue)()) {
  open_missing_standard_descriptors();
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
  catch_signals();
  frame_program();
  const int status = run_dialogue(program, dialogue);
  // A termination signal that came while the normal end wrote the files still ends the process.
  if (termination_signal() != 0) raise_again(termination_signal());
  return status;
}

void keep_at_early_end(std::function<void()> keep) {
  runtime::early_end.keepers.push_back(std::move(keep));
}

}  // namespace textio
