// A text answer on any line: an accepted answer is a piece of the line, with no blank or tab
// at its start and no blank at its end unless it was quoted.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "textio/number_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> answer = textio::parse_text_answer(line);
  if (!answer) return 0;
  if (line.find(*answer) == std::string::npos) std::abort();
  const std::size_t first = line.find_first_not_of(" \t");
  const bool quoted = first != std::string::npos && line[first] == '"';
  if (quoted || answer->empty()) return 0;
  if (answer->front() == ' ' || answer->front() == '\t' || answer->back() == ' ') std::abort();
  if (answer->find(',') != std::string::npos) std::abort();
  return 0;
}
