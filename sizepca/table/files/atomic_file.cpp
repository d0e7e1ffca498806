// Output files that appear whole or not at all: written to a temporary file in the target's
// folder and renamed over the target only when complete.
#include "sizepca/table/files/atomic_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"

namespace sizepca {

namespace fs = std::filesystem;

namespace {

// The temporary files not yet renamed, so that Ctrl+C, SIGTERM or SIGHUP removes them before the
// program ends by the signal: a fixed table, since a signal handler may neither allocate nor lock.
std::array<std::atomic<const char*>, 256> pending_temporaries{};

extern "C" void remove_temporaries_and_end(int signal_number) {
  for (const auto& slot : pending_temporaries) {
    if (const char* name = slot.load()) ::unlink(name);
  }
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// Once per program; a signal that was ignored when the program started (nohup) stays ignored.
void remove_temporaries_on_signals() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = remove_temporaries_and_end;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction previous {};
      ::sigaction(signal_number, nullptr, &previous);
      if (previous.sa_handler != SIG_IGN) ::sigaction(signal_number, &action, nullptr);
    }
    return true;
  }();
  (void)installed;
}

// The slot now holding `name`, or -1 when the table is full (that file is then left to chance).
int hold_temporary(const char* name) {
  for (std::size_t i = 0; i < pending_temporaries.size(); ++i) {
    const char* empty = nullptr;
    if (pending_temporaries[i].compare_exchange_strong(empty, name)) return static_cast<int>(i);
  }
  return -1;
}

void release_temporary(int slot) {
  if (slot >= 0) pending_temporaries[static_cast<std::size_t>(slot)].store(nullptr);
}

}  // namespace

void refuse_output_over_input(const fs::path& output,
                              std::initializer_list<const fs::path*> inputs) {
  struct stat out {};
  if (::stat(output.c_str(), &out) != 0) return;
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
  const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
  const std::string pattern =
      (folder / concat({".", target_.filename().string(), ".XXXXXX"})).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) fail_system(target_.string() + ": cannot create", errno);
  temporary_ = name.data();
  remove_temporaries_on_signals();
  slot_ = hold_temporary(temporary_.c_str());
  buffer_.reserve(kFlushSize + (kFlushSize >> 2));
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  release_temporary(slot_);
}

// Writes in pieces of the buffer's size: one write of a whole large text is slower.
void AtomicFile::write_through(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), std::min(bytes.size(), kFlushSize));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail_system(target_.string() + ": cannot write", errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void AtomicFile::flush() {
  write_through(buffer_);
  buffer_.clear();
}

void AtomicFile::commit() {
  flush();
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd_, 0666 & ~mask) != 0) fail_system(target_.string() + ": cannot write", errno);
  if (::fsync(fd_) != 0) fail_system(target_.string() + ": cannot write", errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) fail_system(target_.string() + ": cannot write", errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    fail_system(target_.string() + ": cannot replace", errno);
  }
  release_temporary(slot_);
  slot_ = -1;
  temporary_.clear();
}

}  // namespace sizepca
