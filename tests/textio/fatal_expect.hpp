// Checks that a step ends in a fatal error with a given message.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "textio/fatal.hpp"

// The message of the fatal error that `step` raises; "" when it raises none.
template <typename Step>
std::string fatal_message(Step&& step) {
  try {
    step();
  } catch (const numeric::FatalError& error) {
    return error.message;
  }
  return "";
}

#define EXPECT_FATAL(step, message) EXPECT_EQ(fatal_message([&] { step; }), message)
