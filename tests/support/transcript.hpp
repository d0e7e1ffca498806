// Expected console and file text built line by line, and the check of a fatal end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tests/support/expected_text.hpp"
#include "tests/support/run_program.hpp"

namespace testing_support {

// Whole lines of expected text: LF on the console, CR LF in files. With input that is not a
// terminal, an answered prompt is followed by the line end that stands in for the Enter. The
// line-by-line form of Expected, for dialogues without items placed within a line.
class Lines {
 public:
  explicit Lines(std::string_view line_end = "\n")
      : text_(line_end == "\n" ? Medium::console : Medium::file) {}
  Lines& line(std::string_view text = {}) {
    text_.line(text);
    return *this;
  }
  // A prompt that got its answer.
  Lines& prompt(std::string_view text) {
    text_.prompt(text);
    return *this;
  }
  // A prompt still waiting when the answers ran out.
  Lines& unanswered(std::string_view text) {
    text_.unanswered(text);
    return *this;
  }
  std::string str() const { return text_.str(); }
  const Expected& expected() const { return text_; }

 private:
  Expected text_;
};

// "SSSS:LLLL" in upper-case hexadecimal digits: the address of the failing step.
bool is_location(std::string_view text);

// Where the report line that ends `output` begins, with the line end before it: the report of
// `message` in `program`, "<message> in module <program padded to eight> at address SSSS:LLLL",
// between two line ends; nullopt when `output` does not end so.
std::optional<std::size_t> report_at_end(std::string_view output, std::string_view message,
                                         std::string_view program,
                                         std::string_view line_end = "\n");

inline bool ends_with_report(std::string_view output, std::string_view message,
                             std::string_view program, std::string_view line_end = "\n") {
  return report_at_end(output, message, program, line_end).has_value();
}

// The console holds `before`, then the report line of `message` in `program` after a line end,
// and the program exited with 255.
void expect_fatal(const RunResult& result, const std::string& before, std::string_view message,
                  std::string_view program);

}  // namespace testing_support
