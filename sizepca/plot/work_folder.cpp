// A private folder in which gnuplot draws the figures from their data files and scripts, run
// there under the names they get beside the page, exactly as a user would run them.
#include "sizepca/plot/work_folder.hpp"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "sizepca/table/files/error.hpp"

namespace plot {

WorkFolder::WorkFolder() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  std::string pattern = (error ? std::filesystem::path("/tmp") : base) / "sizepca-plot.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    sizepca::fail_system("cannot create a folder for gnuplot to work in", errno);
  }
  path_ = pattern;
}

WorkFolder::~WorkFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WorkFolder::write(const std::string& name, std::string_view content) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  if (!out) sizepca::fail("cannot write " + (path_ / name).string() + " for gnuplot");
}

std::string WorkFolder::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) sizepca::fail("gnuplot wrote no " + name);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace plot
