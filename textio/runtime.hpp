// The process state above the floor: the signals received, the console, the files by number,
// what an early end keeps, and the temporaries a terminating signal removes. With the floor's
// own (numeric/runtime.hpp: breaks, the ending, threads, the workers), kept there because the
// floor may not include this layer, this is all the mutable state the suite keeps outside the
// values it passes; no other file defines a mutable variable of its own.
//
// Each piece says who sets it and when. The dialogue's state is used by the main thread only.
// What a signal handler touches is constant-initialized and made of lock-free atomics (a handler
// may touch nothing else), read and written with relaxed order unless it says otherwise.
#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "numeric/runtime.hpp"
#include "textio/output_channel.hpp"

namespace textio {

class NumberReader;

namespace runtime {

// What the signal handlers record (textio/signals.cpp installs them before the dialogue starts;
// a break itself is numeric::runtime::breaks.requested).
struct Signals {
  // SIGTERM or SIGHUP, the first of them received; 0 before. Set by its handler only.
  std::atomic<int> terminated_by{0};
  // Whether the last SIGINT came from the terminal's keyboard. Set by the SIGINT handler.
  std::atomic<bool> typed_break{false};
  // Ctrl+Z, or a continue after any stop, while the line editor waits: set by the SIGTSTP and
  // SIGCONT handlers, taken (and cleared) by the console's wait for a key.
  std::atomic<bool> suspend_requested{false};
  std::atomic<bool> continued{false};
  // SIGTSTP was ignored when the program started, and so stays ignored; set once by
  // catch_signals(), read by the main thread only.
  bool suspend_ignored = false;
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// What the completer of the answer being typed offers.
enum class Completion { none, file_names };

// Answer lines from a redirected standard input, read in blocks: what has come of the lines not
// yet taken.
struct AnswerLines {
  std::string pending;
  std::size_t scanned = 0;  // how far `pending` is known to hold no line end
  bool at_end = false;      // standard input has ended
  bool dropping = false;    // the line pending has reached its most: its rest is dropped
};

// The console's dialogue (textio/console.cpp), main thread only. The screen itself, console(),
// is made at its first use by textio/runtime.cpp.
struct Console {
  // Standard input and output both terminals: looked at the first time it is asked.
  std::optional<bool> interactive;
  // The line editor is set up (by the first answer read through it).
  bool editor_ready = false;
  // Set before each answer read through the line editor.
  Completion completion = Completion::none;
  // A break taken inside the line editor has ended its line itself, "^C" included: set by the
  // editor's key reader, read when "*Break*" is written.
  bool break_shown_by_editor = false;
  AnswerLines redirected;
};

// A file open under a number (textio/files.cpp).
struct OpenFile {
  std::unique_ptr<NumberReader> input;
  std::string name;            // an input's name as typed
  std::uint64_t read = 0;      // numbers read from an input
  std::uint64_t expected = 0;  // numbers the run asks of it, 0 when not said
  std::unique_ptr<OutputChannel> output;
  dev_t device = 0;
  ino_t inode = 0;

  OpenFile();
  ~OpenFile();
};

inline constexpr int kFileNumbers = 16;  // file numbers run from 1 to 15

// The run's files (textio/files.cpp), main thread only: opened and closed by the dialogue,
// closed all at once at its end. The one piece here made before main rather than
// constant-initialized (a std::set has no constant form).
struct Files {
  std::array<std::unique_ptr<OpenFile>, kFileNumbers> open;
  // Every regular file this run has read or written, open or closed, which an output name may
  // not empty; each held by a path-only descriptor in `anchors`, so that its inode is not
  // given to a new file while the run goes on.
  std::set<std::pair<dev_t, ino_t>> touched;
  std::vector<int> anchors;
};

// What the program keeps when its run ends early (textio/program.cpp): registered by the
// dialogue, run by the early end on the main thread.
struct EarlyEnd {
  std::vector<std::function<void()>> keepers;
};

// The temporaries of the companion's outputs while they are written, which a terminating
// signal removes before the program ends by it (sizepca/table/files/atomic_file.cpp). Fixed
// tables, since a handler may neither allocate nor lock: any thread fills and empties a slot,
// the handler reads them all. All of it in sequentially consistent order: the handler and the
// threads meet on several of these at once.
struct Temporaries {
  std::array<std::atomic<const char*>, 256> files{};
  std::array<std::atomic<const char*>, 16> folders{};
  std::array<std::atomic<pid_t>, 16> children{};  // working programs, killed before the removal
  // Signal holds in force (SignalsHeld), and a signal that came to another thread during one.
  std::atomic<int> holds{0};
  std::atomic<int> put_off{0};
  // The handlers are installed once, by the first temporary named.
  std::once_flag handlers_installed;
  // Tests: called after each rename of a commit, with the count renamed so far.
  void (*after_each_rename)(std::size_t renamed) = nullptr;
};
static_assert(std::atomic<const char*>::is_always_lock_free &&
              std::atomic<pid_t>::is_always_lock_free);

extern constinit Signals signals;
extern constinit Console console;
extern Files files;
extern constinit EarlyEnd early_end;
extern constinit Temporaries temporaries;

}  // namespace runtime

}  // namespace textio
