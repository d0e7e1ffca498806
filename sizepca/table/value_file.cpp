// Reading a matrix text file of the programs (scores, size-free data, correlations) with the
// programs' own reading rule.
#include "sizepca/table/value_file.hpp"

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "sizepca/table/concat.hpp"
#include "sizepca/table/error.hpp"
#include "textio/fatal.hpp"
#include "textio/number_reader.hpp"

namespace sizepca {

// Opens the file and takes its first rows x columns numbers one at a time from NumberReader into a
// row-major vector. Numbers after those are not looked at. A FatalError from the reader ends the
// loop and becomes a message built from `read`, which tells a file that is too short from a value
// that could not be read.
std::vector<float> read_value_file(const std::filesystem::path& file, std::size_t rows,
                                   std::size_t columns, std::string_view what) {
  const std::string name = file.string();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail_system(name, errno);
  textio::NumberReader reader(fd);
  const std::size_t wanted = rows * columns;
  std::vector<float> values(wanted);
  std::size_t read = 0;
  try {
    // `read` grows only after a value is stored, so in the handler it is both the count of good
    // values and the zero-based index of the failing one.
    for (; read < wanted; ++read) values[read] = reader.next();
  } catch (const textio::FatalError& error) {
    if (error.message == textio::msg::input_past_end) {
      fail(concat({name, ": ", std::to_string(read), " values of ", what, ", the report needs ",
                   std::to_string(rows), " x ", std::to_string(columns), " = ",
                   std::to_string(wanted)}));
    }
    // With 4 columns and read = 9, the message names value 10, row 3, column 2.
    fail(concat({name, ": value ", std::to_string(read + 1), " (row ",
                 std::to_string(read / columns + 1), ", column ",
                 std::to_string(read % columns + 1), "): ", error.message}));
  }
  return values;
}

}  // namespace sizepca
