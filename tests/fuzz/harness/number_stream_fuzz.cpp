// The stream reader on any bytes: every value it returns is a finite float, and it ends only
// with "Input past end of file" or "Overflow".
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "textio/fatal.hpp"
#include "textio/number_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  textio::NumberReader reader =
      textio::NumberReader::from_text({reinterpret_cast<const char*>(data), size});
  try {
    // No more fields than bytes and one: each field but the last takes at least a byte.
    for (std::size_t i = 0; i <= size; ++i) {
      if (!std::isfinite(reader.next())) std::abort();
    }
  } catch (const numeric::FatalError& error) {
    if (error.message != numeric::msg::input_past_end && error.message != numeric::msg::overflow) {
      std::abort();
    }
    return 0;
  }
  std::abort();  // a reader that never runs out
}
