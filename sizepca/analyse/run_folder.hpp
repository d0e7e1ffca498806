// The output folder of an analysis and the hidden folder inside it where the run's files are
// made: they are moved into the output folder only once complete, so that a failure or a
// signal leaves no half-made file under a final name.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sizepca {

class RunFolder {
 public:
  // Creates `folder` if missing and the hidden working folder in it, or beside it when
  // `data_file` (as the answers name it, relative to `folder`) lies outside it (DataError when
  // either cannot be made). Ctrl+C, SIGTERM, SIGHUP and SIGPIPE remove the working folder
  // before they end the program.
  RunFolder(std::filesystem::path folder, const std::filesystem::path& data_file);
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  // Removes the working folder with whatever is left in it.
  ~RunFolder();

  const std::filesystem::path& folder() const { return folder_; }
  const std::filesystem::path& work() const { return work_; }
  // `name` in the working folder and in the output folder.
  std::filesystem::path made(const std::string& name) const { return work_ / name; }
  std::filesystem::path final(const std::string& name) const { return folder_ / name; }

  // Moves the files `names` of the working folder into the output folder, replacing files of
  // those names, with the terminating signals held.
  void publish(const std::vector<std::string>& names);

 private:
  std::filesystem::path folder_;
  std::filesystem::path work_;
  std::string work_name_;  // as the signal handler reads it
  int slot_ = -1;
};

// A DataError when something in `folder` that is not a regular file (a folder, a link, a
// device) stands under one of `names`: the analysis puts its files there by renaming.
void refuse_odd_destinations(const std::filesystem::path& folder,
                             const std::vector<std::string>& names);

// Runs a piece of work with the working folder as the current folder, and returns to the
// folder it was in (the dialogue's answers name files relative to the current folder).
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder);
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  ~InFolder();

 private:
  int previous_ = -1;
};

}  // namespace sizepca
