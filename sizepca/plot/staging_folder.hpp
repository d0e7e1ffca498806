// A hidden folder beside the page where every file of the page is made before any of them is put
// in place, so that a failure leaves no half-written page and no stray figure.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace plot {

class StagingFolder {
 public:
  // Creates a fresh folder inside `folder`; PlotError when `folder` cannot be written to.
  StagingFolder(const std::filesystem::path& folder, std::string_view page_name);
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  // Removes the folder and whatever is still in it.
  ~StagingFolder();

  const std::filesystem::path& path() const { return path_; }
  // Writes a file into the staging folder, flushed and closed; PlotError on any failure.
  void write(const std::string& name, std::string_view content) const;
  std::string read(const std::string& name) const;
  void remove(const std::string& name) const;
  // Moves the named files, in this order, into the folder beside the staging folder; each move
  // is one rename, so each file appears whole. Put the page last.
  void commit(const std::vector<std::string>& names) const;

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
};

}  // namespace plot
