// A private folder in which gnuplot draws the figures from their data files and scripts, run
// there under the names they get beside the page, exactly as a user would run them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "sizepca/table/files/pending_outputs.hpp"

namespace plot {

class WorkFolder {
 public:
  // Creates a fresh folder under the system's temporary folder (DataError when it cannot). It
  // is removed with whatever is in it on destruction, and when a terminating signal ends the
  // program.
  WorkFolder();

  const std::filesystem::path& path() const { return folder_.path(); }
  void write(const std::string& name, std::string_view content) const;
  // A file that gnuplot was to write; DataError when it is missing.
  std::string read(const std::string& name) const;

 private:
  sizepca::TemporaryFolder folder_;
};

}  // namespace plot
