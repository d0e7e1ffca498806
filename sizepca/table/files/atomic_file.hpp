// One output of a command, as its destination allows: a regular file is written under a
// temporary name beside it and renamed over it when complete; a character device or a FIFO is
// written directly; anything else is refused before anything is written. And the temporaries
// that Ctrl+C, SIGTERM, SIGHUP or SIGPIPE remove before the program ends by the signal.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sizepca {

// Refuses (DataError) an output that is the same file as one of the command's inputs (same
// device and inode, so links and other spellings of the name are caught too), before anything
// is written. An output that does not exist yet cannot be an input; a character device or FIFO
// holds nothing to lose and is never refused.
void refuse_output_over_input(const std::filesystem::path& output,
                              std::initializer_list<const std::filesystem::path*> inputs);

class AtomicFile {
 public:
  // Looks at what `target` is, following symbolic links to the file they name, and prepares it:
  // for a regular file (or none yet) the temporary file ".NAME.XXXXXX" in the same folder; for
  // a character device or FIFO the device itself, opened for writing (a FIFO waits for its
  // reader). A directory, a socket or a block device is a DataError naming the target, as is a
  // folder that cannot take the temporary file.
  explicit AtomicFile(std::filesystem::path target);
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  // Without put_in_place() the temporary file is removed and the target stays as it was; so it
  // is when Ctrl+C, SIGTERM, SIGHUP or SIGPIPE ends the program first.
  ~AtomicFile();

  void write(std::string_view bytes) {
    // Large pieces (a writer's) go out as they are, without a copy into the buffer.
    if (bytes.size() >= kDirectSize) {
      flush();
      write_through(bytes);
      return;
    }
    buffer_.append(bytes);
    if (buffer_.size() >= kFlushSize) flush();
  }
  // Everything that may fail before the rename: writes out, gives the file its permission bits
  // (those of the file it replaces, or 0666 less the umask for a new one), syncs it to disk and
  // closes it. A device is written out and closed.
  void finish();
  // Renames the finished temporary file over the target (nothing for a device). Quick: a set of
  // outputs runs these together with signals held.
  void put_in_place();
  // finish() and put_in_place() for an output that stands alone.
  void commit();

  // The name as the command was given it, for messages.
  const std::filesystem::path& target() const { return target_; }
  // Where the bytes go: the target with its symbolic links followed.
  const std::filesystem::path& place() const { return place_; }
  bool is_device() const { return device_; }

 private:
  static constexpr std::size_t kFlushSize = 1 << 20;
  static constexpr std::size_t kDirectSize = 1 << 16;
  // The disk is asked to start writing a file out every this many bytes, so that the sync at
  // the end finds most of it written.
  static constexpr off_t kWritebackSize = off_t{16} << 20;
  void flush();
  void write_through(std::string_view bytes);

  std::filesystem::path target_;
  std::filesystem::path place_;
  std::string temporary_;  // empty for a device and once renamed
  int slot_ = -1;          // in the table of temporary files that a signal removes
  int fd_ = -1;
  bool device_ = false;
  mode_t mode_ = 0;  // the permission bits the file gets
  uid_t owner_ = 0;  // the replaced file's owner and group, kept where the system lets us
  gid_t group_ = 0;
  bool keep_owner_ = false;
  std::string buffer_;
  off_t written_ = 0;       // bytes written to the file
  off_t written_back_ = 0;  // those whose writing out has been started
};

// Temporaries removed when a terminating signal (SIGINT, SIGTERM, SIGHUP, SIGPIPE) ends the
// program: the handler ends the registered children, removes each file, and each folder with the
// files in it, then ends the program by that signal. Signals that were ignored when the program
// started stay ignored.
namespace on_signal {

// Registers a temporary file (or folder) by name; `name` must stay valid until forget(). The
// slot for forget(), or -1 when the table is full (that temporary is then left to chance).
int remove_file(const char* name);
int remove_folder(const char* name);
void forget_file(int slot);
void forget_folder(int slot);
// A child process working in a registered folder (gnuplot): killed and waited for before the
// folders are removed, so that it writes nothing there afterwards. Forget it before reaping it,
// so that a later process given its number is never killed.
int end_child(pid_t child);
void forget_child(int slot);

}  // namespace on_signal

// While alive, the terminating signals above wait: in this thread they are blocked, and one
// that reaches another thread is put off. When the last hold ends, a signal that came meanwhile
// takes effect (the temporaries still registered are removed and the program ends by it). For
// steps that must not be cut in two: renaming a set of outputs, creating and registering a
// temporary.
class SignalsHeld {
 public:
  SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  ~SignalsHeld();

 private:
  sigset_t previous_{};
};

}  // namespace sizepca
