// A private folder in which gnuplot draws the figures from their data files and scripts, run
// there under the names they get beside the page, exactly as a user would run them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace plot {

class WorkFolder {
 public:
  // Creates a fresh folder under the system's temporary folder (DataError when it cannot).
  WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  // Removes the folder and whatever is in it.
  ~WorkFolder();

  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, std::string_view content) const;
  // A file that gnuplot was to write; DataError when it is missing.
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace plot
