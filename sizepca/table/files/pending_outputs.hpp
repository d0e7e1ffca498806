// The outputs of one command, put in place together or not at all.
//
// A command names every file it will write before it writes the first byte:
//
//   PendingOutputs outputs({table_path});           // the command's inputs
//   AtomicFile& data = outputs.add(data_path);      // checked and prepared, nothing written yet
//   AtomicFile& page = outputs.add_last(page_path);
//   ... data.write(...); page.write(...); ...        // under temporary names
//   outputs.commit();                                // all renamed, the page last
//
// Each destination is checked when it is added (DataError, before anything is written):
// - a regular file, a name that does not exist yet, or a symbolic link to either (the file the
//   link names is replaced, the link stays) is written under a temporary name beside it and
//   renamed over it by commit(), keeping the permission bits of the file it replaces (0666 less
//   the umask for a new one);
// - a character device (/dev/null) or a FIFO is opened and written directly, never replaced;
// - a directory, a socket or a block device is refused, and so is a file that is one of the
//   command's inputs, or a file already added (devices may be named any number of times).
//
// commit() first finishes every file (written out, synced, closed: whatever can fail), then runs
// the renames together with SIGINT, SIGTERM, SIGHUP and SIGPIPE held, in the order the files
// were added and those added with add_last() after the others. A failure before that (a
// DataError from any step, or the set destroyed without commit()) removes every temporary file
// and leaves every destination as it was; so does one of those signals, which ends the program
// after the temporaries (and every TemporaryFolder) are removed. A rename that fails (the
// system refusing it) is reported; the files renamed before it stay replaced.
//
// Standard output is not one of these: a command writing there writes directly.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sizepca/table/files/atomic_file.hpp"

namespace sizepca {

class PendingOutputs {
 public:
  // `inputs`: the files the command reads, which no output may be.
  explicit PendingOutputs(std::vector<std::filesystem::path> inputs = {});
  PendingOutputs(const PendingOutputs&) = delete;
  PendingOutputs& operator=(const PendingOutputs&) = delete;
  // Without commit(), every temporary file is removed and every destination left as it was.
  ~PendingOutputs();

  // Checks `target` and prepares it for writing (see above). The reference stays valid for the
  // life of the set.
  AtomicFile& add(const std::filesystem::path& target);
  // The same for the output that is renamed after all the others (a page that names the rest).
  AtomicFile& add_last(const std::filesystem::path& target);

  // Finishes every output and renames them into place together. Once only.
  void commit();

 private:
  AtomicFile& prepare(const std::filesystem::path& target, bool last);

  std::vector<std::filesystem::path> inputs_;
  std::deque<AtomicFile> files_;
  std::vector<std::size_t> order_;  // the rename order: indices into files_
  std::size_t firsts_ = 0;          // how many of order_ precede the add_last() ones
};

// A private folder for work files (under TMPDIR, or /tmp), removed with everything in it when
// the object is destroyed, and by the handler when one of the signals above ends the program.
class TemporaryFolder {
 public:
  // Named STEM.XXXXXX; `purpose` completes the message of a folder that cannot be made:
  // "cannot create a folder for PURPOSE" (DataError).
  TemporaryFolder(std::string_view stem, std::string_view purpose);
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::string name_;  // path_ as the signal handler reads it
  int slot_ = -1;
};

// For tests, textio::runtime::temporaries.after_each_rename: when set, called after each rename
// of a commit() with the number renamed so far, while the signals are held.

}  // namespace sizepca
