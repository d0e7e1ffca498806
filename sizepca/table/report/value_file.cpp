// Reading a matrix text file of the programs (scores, size-free data, correlations) with the
// programs' own reading rule.
#include "sizepca/table/report/value_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/files/input_file.hpp"
#include "textio/fatal.hpp"
#include "textio/number_reader.hpp"

namespace sizepca {

// The programs' own stream reader does the reading (in blocks, decoded on all threads), so the
// numbers are theirs by construction; the file is checked for changes around it.
std::vector<float> read_value_file(const std::filesystem::path& file, std::size_t rows,
                                   std::size_t columns, std::string_view what) {
  const std::size_t wanted = rows * columns;
  const InputFile input(file);
  const int fd = ::dup(input.descriptor());  // the reader closes the descriptor it is given
  if (fd < 0) fail_system(input.name(), errno);
  textio::NumberReader reader(fd);
  std::vector<float> values(wanted);
  std::size_t read = 0;
  std::string failure;
  try {
    read = reader.next_many(values.data(), wanted);
    if (read < wanted) reader.next();  // raises what stopped the reading
  } catch (const numeric::FatalError& error) {
    failure = error.message;
  }
  input.check_unchanged();
  if (read == wanted) return values;
  if (failure != numeric::msg::input_past_end) {
    fail(concat({input.name(), ": value ", std::to_string(read + 1), " (row ",
                 std::to_string(read / columns + 1), ", column ",
                 std::to_string(read % columns + 1), "): ", failure}));
  }
  fail(concat({input.name(), ": ", std::to_string(read), " values of ", what, ", the report needs ",
               std::to_string(rows), " x ", std::to_string(columns), " = ",
               std::to_string(wanted)}));
}

}  // namespace sizepca
