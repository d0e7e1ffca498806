// The fatal error, its location and its report line.
#include "textio/fatal.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <source_location>
#include <string>

namespace {

using namespace textio;

// fatal must leave by throwing FatalError: if it returns, FAIL ends the test. The line compared is
// that of `here`, taken beforehand, so the error has to carry the location handed to it and not
// that of the call.
TEST(Fatal, CarriesMessageAndStep) {
  const std::source_location here = std::source_location::current();
  try {
    fatal(msg::overflow, here);
    FAIL() << "fatal returned";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.message, "Overflow");
    EXPECT_EQ(error.where.line(), here.line());
  }
}

TEST(Fatal, LocationIsFourHexDigitsForFileAndLine) {
  const std::source_location first = std::source_location::current();
  const std::string text = location_text(first);
  // Four digits, a colon and four digits make nine characters; the loop and the substr calls below
  // count on that length.
  ASSERT_EQ(text.size(), 9u);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i == 4) {
      EXPECT_EQ(c, ':');
    } else {
      EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << text;
    }
  }
  char line[8];
  std::snprintf(line, sizeof line, "%04X", first.line());
  EXPECT_EQ(text.substr(5), line);
  EXPECT_EQ(location_text(first), text);  // the same step, the same address
  const std::source_location second = std::source_location::current();
  EXPECT_EQ(location_text(second).substr(0, 4), text.substr(0, 4));  // same file
  EXPECT_NE(location_text(second), text);
}

TEST(Fatal, ReportLinePadsTheNameToEight) {
  const std::source_location where = std::source_location::current();
  const std::string address = location_text(where);
  // VUZEDI has six letters, so two blanks fill it to eight and one more separates it from "at";
  // MATENTRY fills all eight and keeps only the separating blank.
  EXPECT_EQ(report_line("File not found", "VUZEDI", where),
            "File not found in module VUZEDI   at address " + address);
  EXPECT_EQ(report_line("Input past end of file", "MATENTRY", where),
            "Input past end of file in module MATENTRY at address " + address);
  EXPECT_EQ(report_line("Overflow", "PROBE", where),
            "Overflow in module PROBE    at address " + address);
}

}  // namespace
