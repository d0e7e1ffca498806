// Values as a matrix text file of the programs holds them: each one written in the free number
// format (seven significant digits) and read back by the reading rule, without the file.
#include "sizepca/analyse/written_values.hpp"

#include <string>

#include "numeric/parallel.hpp"
#include "textio/number_format.hpp"
#include "textio/number_text.hpp"

namespace sizepca {

namespace {
// The field as the reading rule takes it: the blank that the format puts before a number
// without a sign separates fields.
float read_back(std::string_view text) {
  return textio::parse_field_number(text.substr(text.find_first_not_of(' '))).value;
}
}  // namespace

float as_written(float value) {
  std::string text;
  textio::append_free_format(text, value);
  return read_back(text);
}

std::vector<float> as_written(const std::vector<float>& values, std::size_t rows,
                              std::size_t stride, std::size_t kept) {
  std::vector<float> written(rows * kept);
  numeric::parallel_for(0, static_cast<std::int64_t>(rows), [&](std::int64_t row) {
    const auto i = static_cast<std::size_t>(row);
    std::string text;
    for (std::size_t k = 0; k < kept; ++k) {
      text.clear();
      textio::append_free_format(text, values[i * stride + k]);
      written[i * kept + k] = read_back(text);
    }
  });
  return written;
}

}  // namespace sizepca
