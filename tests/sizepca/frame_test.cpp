// The frame of sizepca: help and version on stdout with status 0, usage errors on stderr with
// status 2.
#include <gtest/gtest.h>

#include "tests/support/run_program.hpp"

namespace {

using testing_support::run_program;
using testing_support::TempDir;

TEST(Frame, HelpAndVersionGoToStandardOutput) {
  TempDir dir;
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"},
                                                    {"import", "--help"},
                                                    {"export", "--help"},
                                                    {"export", "scores", "--help"}}) {
    const auto run = run_program("sizepca", "", dir.path(), {}, arguments);
    EXPECT_EQ(run.status, 0) << arguments.front();
    EXPECT_NE(run.output.find("Usage: sizepca"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Example:"), std::string::npos) << run.output;
    EXPECT_EQ(run.errors, "");
  }
  const auto version = run_program("sizepca", "", dir.path(), {}, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "sizepca (sizepca) " SIZEPCA_VERSION "\n");
}

TEST(Frame, UsageErrorsGoToStandardErrorWithStatusTwo) {
  TempDir dir;
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                    {"frobnicate"},
                                                    {"--bogus"},
                                                    {"import", "--bogus"},
                                                    {"import", "--header", "--no-header", "t.csv"},
                                                    {"import", "--delimiter", "|", "t.csv"},
                                                    {"export"},
                                                    {"export", "scores"}}) {
    const auto run = run_program("sizepca", "", dir.path(), {}, arguments);
    const std::string shown = arguments.empty() ? "(none)" : arguments.back();
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_EQ(run.output, "") << shown;
    EXPECT_TRUE(run.errors.starts_with("sizepca: ")) << run.errors;
    EXPECT_NE(run.errors.find("Usage: sizepca"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("Try 'sizepca"), std::string::npos) << run.errors;
  }
}

}  // namespace
