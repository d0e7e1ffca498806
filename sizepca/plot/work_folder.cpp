// A private folder in which gnuplot draws the figures from their data files and scripts, run
// there under the names they get beside the page, exactly as a user would run them.
#include "sizepca/plot/work_folder.hpp"

#include <fstream>
#include <iterator>

#include "sizepca/table/files/error.hpp"

namespace plot {

WorkFolder::WorkFolder() : folder_("sizepca-plot", "gnuplot to work in") {}

void WorkFolder::write(const std::string& name, std::string_view content) const {
  std::ofstream out(path() / name, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  if (!out) sizepca::fail("cannot write " + (path() / name).string() + " for gnuplot");
}

std::string WorkFolder::read(const std::string& name) const {
  std::ifstream in(path() / name, std::ios::binary);
  if (!in) sizepca::fail("gnuplot wrote no " + name);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace plot
