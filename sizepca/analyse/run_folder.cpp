// The output folder of an analysis and the hidden folder inside it where the run's files are
// made: they are moved into the output folder only once complete, so that a failure or a
// signal leaves no half-made file under a final name.
#include "sizepca/analyse/run_folder.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "sizepca/table/files/atomic_file.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"

namespace sizepca {

namespace fs = std::filesystem;

namespace {

// Whether a name typed relative to the output folder leaves it ("../data.dat").
bool leaves_folder(const fs::path& typed) {
  return typed.is_relative() && !typed.empty() && *typed.begin() == "..";
}

}  // namespace

RunFolder::RunFolder(fs::path folder, const fs::path& data_file)
    : folder_(fs::absolute(folder).lexically_normal()) {
  if (!folder_.has_filename()) folder_ = folder_.parent_path();
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) fail_system(concat({folder_.string(), ": cannot create the folder"}), error.value());
  // The run reads the data file by the name the answers give, relative to the output folder:
  // one that leaves the folder resolves the same from a working folder beside it; one within
  // it through a link in the working folder to its first part.
  const bool beside = leaves_folder(data_file);
  std::string pattern =
      (beside ? folder_.parent_path() / concat({".", folder_.filename().string(), ".XXXXXX"})
              : folder_ / ".analyse.XXXXXX")
          .string();
  {
    // Made and registered with signals held, so that no signal leaves it behind unregistered.
    const SignalsHeld held;
    if (::mkdtemp(pattern.data()) == nullptr) {
      fail_system(concat({(beside ? folder_.parent_path() : folder_).string(),
                          ": cannot write in the folder"}),
                  errno);
    }
    work_name_ = pattern;
    work_ = pattern;
    slot_ = on_signal::remove_folder(work_name_.c_str());
  }
  if (!beside && data_file.is_relative() && !data_file.empty()) {
    const fs::path first = *data_file.begin();
    if (fs::exists(folder_ / first, error))
      fs::create_symlink(folder_ / first, work_ / first, error);
  }
}

RunFolder::~RunFolder() {
  std::error_code ignored;
  fs::remove_all(work_, ignored);
  on_signal::forget_folder(slot_);
}

void RunFolder::publish(const std::vector<std::string>& names) {
  refuse_odd_destinations(folder_, names);
  const SignalsHeld held;
  for (const std::string& name : names) {
    if (::rename(made(name).c_str(), final(name).c_str()) != 0) {
      fail_system(concat({final(name).string(), ": cannot replace"}), errno);
    }
  }
}

void refuse_odd_destinations(const fs::path& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder / name, error);
    if (error || !fs::exists(status) || fs::is_regular_file(status)) continue;
    fail(concat({(folder / name).string(),
                 ": is not a regular file, and the analysis writes its file of that name there"}));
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
