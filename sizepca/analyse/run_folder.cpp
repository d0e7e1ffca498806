// The output folder of an analysis and the hidden folder inside it where the run's files are
// made: they are moved into the output folder only once complete, so that a failure or a
// signal leaves no half-made file under a final name.
#include "sizepca/analyse/run_folder.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"

namespace sizepca {

namespace fs = std::filesystem;

RunFolder::RunFolder(fs::path folder) : folder_(fs::absolute(folder)) {
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) fail_system(concat({folder_.string(), ": cannot create the folder"}), error.value());
  std::string pattern = (folder_ / ".analyse.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    fail_system(concat({folder_.string(), ": cannot write in the folder"}), errno);
  }
  work_ = pattern;
}

RunFolder::~RunFolder() {
  std::error_code ignored;
  fs::remove_all(work_, ignored);
}

void RunFolder::publish(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (::rename(made(name).c_str(), final(name).c_str()) != 0) {
      fail_system(concat({final(name).string(), ": cannot replace"}), errno);
    }
  }
}

InFolder::InFolder(const fs::path& folder) {
  previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (previous_ < 0) fail_system("the current folder", errno);
  if (::chdir(folder.c_str()) != 0) {
    const int error = errno;
    ::close(previous_);
    fail_system(folder.string(), error);
  }
}

InFolder::~InFolder() {
  if (::fchdir(previous_) != 0) std::perror("sizepca: the current folder");
  ::close(previous_);
}

}  // namespace sizepca
