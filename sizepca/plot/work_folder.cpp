// A private folder in which gnuplot draws the figures from their data files and scripts, run
// there under the names they get beside the page, exactly as a user would run them.
#include "sizepca/plot/work_folder.hpp"

#include <fstream>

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
  // One read of the whole file: a scatter of many specimens is tens of megabytes.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.gcount() != static_cast<std::streamsize>(text.size())) {
    sizepca::fail("cannot read " + (path() / name).string() + " that gnuplot wrote");
  }
  return text;
}

}  // namespace plot
