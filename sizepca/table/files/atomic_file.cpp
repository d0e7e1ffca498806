// One output of a command, as its destination allows, and the temporaries that a terminating
// signal removes before the program ends by it.
#include "sizepca/table/files/atomic_file.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <mutex>
#include <vector>

#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"
#include "textio/runtime.hpp"

namespace sizepca {

namespace fs = std::filesystem;

namespace {

constexpr int kTerminating[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The tables of temporaries and working children, and the signal holds, live in the runtime.
using textio::runtime::temporaries;

// An entry of getdents64: readdir may allocate, so a handler lists a folder by the system call.
struct FolderEntry {
  std::uint64_t inode;
  std::int64_t offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};

// Removes a folder and the files in it (gnuplot's work folder holds no folders) with calls
// that are safe in a signal handler.
void remove_folder_now(const char* name) {
  const int fd = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    alignas(8) char entries[4096];
    for (long got; (got = ::syscall(SYS_getdents64, fd, entries, sizeof entries)) > 0;) {
      for (long at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const FolderEntry*>(entries + at);
        const char* file = entry->name;
        if (!(file[0] == '.' && (file[1] == '\0' || (file[1] == '.' && file[2] == '\0')))) {
          ::unlinkat(fd, file, 0);
        }
        at += entry->length;
      }
    }
    ::close(fd);
  }
  ::rmdir(name);
}

void remove_pending_now() {
  for (const auto& slot : temporaries.children) {
    if (const pid_t child = slot.load(); child > 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
  }
  for (const auto& slot : temporaries.files) {
    if (const char* name = slot.load()) ::unlink(name);
  }
  for (const auto& slot : temporaries.folders) {
    if (const char* name = slot.load()) remove_folder_now(name);
  }
}

extern "C" void remove_temporaries_and_end(int signal_number) {
  // Noted before the holds are looked at, so that a hold ending meanwhile still finds it.
  temporaries.put_off.store(signal_number);
  if (temporaries.holds.load() > 0) return;
  remove_pending_now();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// Once per program: signals left at their default action get the handler; one that was
// ignored when the program started (nohup) stays ignored, one that has a handler keeps it.
void remove_temporaries_on_signals() {
  std::call_once(temporaries.handlers_installed, [] {
    struct sigaction action {};
    action.sa_handler = remove_temporaries_and_end;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : kTerminating) sigaddset(&action.sa_mask, signal_number);
    for (const int signal_number : kTerminating) {
      struct sigaction previous {};
      ::sigaction(signal_number, nullptr, &previous);
      if (previous.sa_handler == SIG_DFL) ::sigaction(signal_number, &action, nullptr);
    }
  });
}

template <std::size_t N>
int hold_name(std::array<std::atomic<const char*>, N>& table, const char* name) {
  remove_temporaries_on_signals();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const char* empty = nullptr;
    if (table[i].compare_exchange_strong(empty, name)) return static_cast<int>(i);
  }
  return -1;
}

template <std::size_t N>
void release_name(std::array<std::atomic<const char*>, N>& table, int slot) {
  if (slot >= 0) table[static_cast<std::size_t>(slot)].store(nullptr);
}

mode_t usual_permissions() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file a chain of symbolic links ends at (the path itself when it is none); a dangling link
// gives the path it names, where the new file goes.
fs::path follow_links(const fs::path& target) {
  fs::path place = target;
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (::lstat(place.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return place;
    if (hops == 40) fail_system(concat({target.string(), ": cannot create"}), ELOOP);
    std::vector<char> link(PATH_MAX + 1);
    const ssize_t length = ::readlink(place.c_str(), link.data(), link.size() - 1);
    if (length < 0) fail_system(concat({target.string(), ": cannot create"}), errno);
    const fs::path named(std::string(link.data(), static_cast<std::size_t>(length)));
    place = named.is_absolute() || !place.has_parent_path() ? named : place.parent_path() / named;
  }
}

int open_device(const fs::path& place, const fs::path& target) {
  for (;;) {
    const int fd = ::open(place.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) return fd;
    if (errno != EINTR) fail_system(concat({target.string(), ": cannot open"}), errno);
  }
}

bool is_device_kind(const struct stat& info) {
  return S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode);
}

[[noreturn]] void refuse_kind(const fs::path& target, const struct stat& info) {
  fail(concat({target.string(),
               S_ISDIR(info.st_mode) ? ": is a directory"
                                     : ": is not a regular file, a character device or a FIFO",
               "; choose another output name"}));
}

}  // namespace

namespace on_signal {

int remove_file(const char* name) {
  return hold_name(temporaries.files, name);
}

int remove_folder(const char* name) {
  return hold_name(temporaries.folders, name);
}

void forget_file(int slot) {
  release_name(temporaries.files, slot);
}

void forget_folder(int slot) {
  release_name(temporaries.folders, slot);
}

int end_child(pid_t child) {
  remove_temporaries_on_signals();
  for (std::size_t i = 0; i < temporaries.children.size(); ++i) {
    pid_t none = 0;
    if (temporaries.children[i].compare_exchange_strong(none, child)) return static_cast<int>(i);
  }
  return -1;
}

void forget_child(int slot) {
  if (slot >= 0) temporaries.children[static_cast<std::size_t>(slot)].store(0);
}

}  // namespace on_signal

SignalsHeld::SignalsHeld() {
  remove_temporaries_on_signals();
  temporaries.holds.fetch_add(1);
  sigset_t terminating;
  sigemptyset(&terminating);
  for (const int signal_number : kTerminating) sigaddset(&terminating, signal_number);
  ::pthread_sigmask(SIG_BLOCK, &terminating, &previous_);
}

SignalsHeld::~SignalsHeld() {
  // A signal blocked in this thread arrives with the mask given back; one put off by another
  // thread is raised again here.
  const bool last = temporaries.holds.fetch_sub(1) == 1;
  ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  if (last) {
    if (const int signal_number = temporaries.put_off.exchange(0)) ::raise(signal_number);
  }
}

void refuse_output_over_input(const fs::path& output,
                              std::initializer_list<const fs::path*> inputs) {
  struct stat out {};
  // A device has nothing to lose.
  if (::stat(output.c_str(), &out) != 0 || is_device_kind(out)) return;
  for (const fs::path* input : inputs) {
    if (input == nullptr) continue;
    struct stat in {};
    if (::stat(input->c_str(), &in) != 0) continue;
    if (in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
      fail(concat({output.string(), ": is an input of this command (", input->string(),
                   "); choose another output name"}));
    }
  }
}

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {
  place_ = target_;
  mode_ = usual_permissions();
  struct stat info {};
  if (::stat(target_.c_str(), &info) == 0) {
    if (is_device_kind(info)) {
      // Opened by the name given, so that the system follows its links (/dev/stdout too).
      device_ = true;
      fd_ = open_device(target_, target_);
      // What was opened is what was looked at: a regular file put there meanwhile is not
      // overwritten in place.
      if (::fstat(fd_, &info) != 0 || !is_device_kind(info)) {
        ::close(fd_);
        fd_ = -1;
        refuse_kind(target_, info);
      }
      return;
    }
    if (!S_ISREG(info.st_mode)) refuse_kind(target_, info);
    mode_ = info.st_mode & 0777;
    owner_ = info.st_uid;
    group_ = info.st_gid;
    keep_owner_ = owner_ != ::geteuid() || group_ != ::getegid();
    std::error_code error;
    if (fs::is_symlink(target_, error)) {
      place_ = fs::canonical(target_, error);
      if (error) place_ = follow_links(target_);
    }
  } else {
    place_ = follow_links(target_);  // a link that names no file yet: the new file goes there
  }
  const fs::path folder = place_.has_parent_path() ? place_.parent_path() : fs::path(".");
  const std::string pattern =
      (folder / concat({".", place_.filename().string(), ".XXXXXX"})).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // Created and registered with signals held, so that no signal leaves it behind unregistered.
  const SignalsHeld held;
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) fail_system(concat({target_.string(), ": cannot create"}), errno);
  temporary_ = name.data();
  slot_ = on_signal::remove_file(temporary_.c_str());
  buffer_.reserve(kFlushSize + (kFlushSize >> 2));
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  on_signal::forget_file(slot_);
}

// Writes in pieces of the buffer's size: one write of a whole large text is slower.
void AtomicFile::write_through(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), std::min(bytes.size(), kFlushSize));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail_system(concat({target_.string(), ": cannot write"}), errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
    written_ += n;
  }
  // Starts the disk on what was written so far, in the background; a failure shows at the sync.
  if (!device_ && written_ - written_back_ >= kWritebackSize) {
    ::sync_file_range(fd_, written_back_, written_ - written_back_, SYNC_FILE_RANGE_WRITE);
    written_back_ = written_;
  }
}

void AtomicFile::flush() {
  write_through(buffer_);
  buffer_.clear();
}

void AtomicFile::finish() {
  if (fd_ < 0) return;
  flush();
  const std::string cannot_write = concat({target_.string(), ": cannot write"});
  if (!device_) {
    // The owner first: changing it may clear permission bits that fchmod then sets.
    if (keep_owner_ && ::fchown(fd_, owner_, group_) != 0) {
      const int ignored = ::fchown(fd_, static_cast<uid_t>(-1), group_);
      (void)ignored;
    }
    if (::fchmod(fd_, mode_) != 0) fail_system(cannot_write, errno);
    if (::fsync(fd_) != 0) fail_system(cannot_write, errno);
  }
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) fail_system(cannot_write, errno);
}

void AtomicFile::put_in_place() {
  if (temporary_.empty()) return;
  if (::rename(temporary_.c_str(), place_.c_str()) != 0) {
    fail_system(concat({target_.string(), ": cannot replace"}), errno);
  }
  on_signal::forget_file(slot_);
  slot_ = -1;
  temporary_.clear();
}

void AtomicFile::commit() {
  finish();
  const SignalsHeld held;
  put_in_place();
}

}  // namespace sizepca
