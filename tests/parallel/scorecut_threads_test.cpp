// SCORECUT on 1, 2 and 7 threads writes the lines the copy rules give, also when the scores
// file ends or overflows part way through an observation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"
#include "textio/number_format.hpp"
#include "textio/number_text.hpp"

namespace {

// `kept` is text because it is typed to the program as an answer; the test turns it into a number
// itself for the expected copy.
struct Case {
  const char* name;
  int rows, components;
  const char* kept;
  long values_in_file;    // how many scores the file holds
  long overflow_at = -1;  // the score that is beyond the float range, or -1
};

class ScorecutThreads : public ::testing::TestWithParam<int> {};

TEST_P(ScorecutThreads, KeepsTheFirstComponentsUpToAFailure) {
  // With 6 components and 2 kept, 4321 * 6 + 1 scores leave row 4322 without its second score, a
  // kept one, while + 4 leaves it without its fifth, a dropped one. Counting from 0, score 5000 *
  // 6 + 1 is the second of row 5001, so the overflow falls on a kept score.
  const Case cases[] = {
      {"fractional K", 5003, 7, "3.5", 5003 * 7},
      {"K of 0", 4099, 3, "0", 4099 * 3},
      {"K beyond C", 4097, 5, "9", 4097 * 5},
      {"ends in a kept score", 6000, 6, "2", 4321 * 6 + 1},
      {"ends in a dropped score", 6000, 6, "2", 4321 * 6 + 4},
      {"overflows in a kept score", 6000, 6, "2", 6000 * 6, 5000 * 6 + 1},
  };
  std::mt19937 random(3);
  std::normal_distribution<float> score(0.0f, 40.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file;
    std::vector<float> values;
    for (long v = 0; v < c.values_in_file; ++v) {
      // The score that overflows is written to the file but not to `values`. The expected copy
      // then simply runs out of values there, so both kinds of failure take the same path below.
      if (v == c.overflow_at) {
        file += " 1E+39 \r\n";
        break;
      }
      const std::string text = textio::free_format(score(random));
      // The value is read back from its printed text, because the program sees only those digits;
      // the raw random number could format differently.
      values.push_back(textio::parse_field_number(text.substr(text.find_first_not_of(' '))).value);
      file += text + "\r\n";
    }
    // The copy by the rules, one value at a time, up to the first value that cannot be read.
    const float kept = std::stof(c.kept);
    std::string expected;
    std::size_t next = 0;
    bool failed = false;
    for (int i = 1; i <= c.rows && !failed; ++i) {
      for (int j = 1; j <= c.components; ++j) {
        // A failure keeps the part of the row already copied but adds no line end: when row 4322
        // lacks its fifth score, its two kept values still stand in the output.
        if (next == values.size()) {
          failed = true;
          break;
        }
        const float value = values[next++];
        // The component number is compared with K as a fraction, so 3.5 keeps components 1 to 3, 0
        // keeps none and leaves lines of a single blank, and 9 keeps all 5.
        if (static_cast<float>(j) <= kept)
          expected += "  " + textio::template_format(value, "####.#####");
      }
      if (!failed) expected += " \r\n";
    }
    testing_support::TempDir dir;
    dir.write("scores.txt", file);
    const auto result = testing_support::run_program(
        "scorecut",
        "scores.txt\n" + std::to_string(c.rows) + "\n" + std::to_string(c.components) + "\n" +
            c.kept + "\nkept.txt\n",
        dir.path(), {{"SIZEPCA_THREADS", std::to_string(GetParam())}});
    const std::string got = dir.read("kept.txt");
    // The mismatch is at most the length of the shorter text, so both substr calls below stay in
    // range even when one text is a prefix of the other.
    const auto [at, _] = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    const auto offset = static_cast<std::size_t>(at - got.begin());
    EXPECT_TRUE(got == expected) << "the extracted file differs from byte " << offset << ": \""
                                 << got.substr(offset, 60) << "\" against \""
                                 << expected.substr(offset, 60) << "\"";
    EXPECT_EQ(result.status, failed ? 255 : 0);
    const char* message = c.overflow_at >= 0
                              ? "\nOverflow in module SCORECUT at address "
                              : "\nInput past end of file in module SCORECUT at address ";
    // The comparison works both ways: the message must appear after a failure and be absent after
    // a complete run.
    EXPECT_EQ(result.output.find(message) != std::string::npos, failed) << result.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, ScorecutThreads, ::testing::Values(1, 2, 7));

}  // namespace
