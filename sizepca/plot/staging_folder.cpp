// A hidden folder beside the page where every file of the page is made before any of them is put
// in place, so that a failure leaves no half-written page and no stray figure.
#include "sizepca/plot/staging_folder.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "sizepca/plot/plot_error.hpp"

namespace plot {
namespace {

// An empty path stands for the current folder, and the message needs a name for it.
std::string shown(const std::filesystem::path& folder) {
  return folder.empty() ? std::string(".") : folder.string();
}

PlotError system_error(const std::string& what, int error) {
  return PlotError(what + ": " + std::strerror(error));
}

}  // namespace

StagingFolder::StagingFolder(const std::filesystem::path& folder, std::string_view page_name)
    : folder_(folder) {
  std::string hidden_name = ".";
  hidden_name += page_name;
  hidden_name += ".XXXXXX";
  // The staging folder lies inside the target folder so that both are on one file system; rename,
  // which commit relies on, fails across file systems.
  std::string pattern = (folder.empty() ? std::filesystem::path(".") : folder) / hidden_name;
  // mkdtemp replaces the six X in the string's own buffer, so afterwards `pattern` holds the real
  // name. If it fails, the destructor does not run, and no folder was made that would need
  // removing.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw system_error("cannot write in " + shown(folder), errno);
  }
  path_ = pattern;
}

StagingFolder::~StagingFolder() {
  // The overload with an error code keeps a failed removal from throwing a filesystem error out of
  // the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void StagingFolder::write(const std::string& name, std::string_view content) const {
  const std::filesystem::path file = path_ / name;
  // The mode is narrowed by the user's umask and survives the rename, so the finished files get
  // ordinary permissions although mkdtemp makes the folder private.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw system_error("cannot write " + name, errno);
  std::size_t done = 0;
  while (done < content.size()) {
    // One call may take fewer bytes than asked, so the loop goes on from `done`; a call
    // interrupted by a signal is repeated.
    const ssize_t wrote = ::write(fd, content.data() + done, content.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) {
      // close may change errno, so the cause is kept first.
      const int error = errno;
      ::close(fd);
      throw system_error("cannot write " + name, error);
    }
    done += static_cast<std::size_t>(wrote);
  }
  // Some file systems report a failed write only at close.
  if (::close(fd) != 0) throw system_error("cannot write " + name, errno);
}

std::string StagingFolder::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) throw PlotError("gnuplot wrote no " + name);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void StagingFolder::remove(const std::string& name) const {
  std::error_code ignored;
  std::filesystem::remove(path_ / name, ignored);
}

void StagingFolder::commit(const std::vector<std::string>& names) const {
  for (const std::string& name : names) {
    const std::filesystem::path target =
        (folder_.empty() ? std::filesystem::path(".") : folder_) / name;
    // rename replaces an existing file. If a move fails, the files before it stay in place and the
    // rest go with the staging folder.
    if (std::rename((path_ / name).c_str(), target.c_str()) != 0) {
      throw system_error("cannot write " + target.string(), errno);
    }
  }
}

}  // namespace plot
