// Breaks and the end of a run inside a program's frame: a break is taken at the next check, a
// hold keeps it back while a file is written, and once the ending has begun, by a fatal error
// or by the break itself, no break is taken any more.
#include <gtest/gtest.h>

#include <cstdlib>

#include "textio/fatal.hpp"

namespace {

using namespace textio;

// Runs `checks` as one program's run, in a process of its own: the ending, once begun, stays.
void in_a_run_of_its_own(void (*checks)()) {
  EXPECT_EXIT(
      {
        frame_program();
        checks();
        std::_Exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(Ending, RequestedBreakIsTakenAtTheNextCheck) {
  in_a_run_of_its_own([] {
    EXPECT_NO_THROW(check_break());
    request_break();
    EXPECT_TRUE(break_requested());
    EXPECT_THROW(check_break(), BreakRequested);
    // Taking it begins the ending: the request is gone, and a new one is ignored.
    begin_ending();
    EXPECT_FALSE(break_requested());
    EXPECT_NO_THROW(check_break());
    request_break();
    EXPECT_FALSE(break_requested());
    EXPECT_NO_THROW(check_break());
  });
}

TEST(Ending, FatalErrorMakesTheRestUninterruptible) {
  in_a_run_of_its_own([] {
    EXPECT_FALSE(ending());
    EXPECT_THROW(fatal(msg::input_past_end), FatalError);
    EXPECT_TRUE(ending());
    request_break();
    EXPECT_FALSE(break_requested());
    EXPECT_NO_THROW(check_break());
  });
}

TEST(Ending, HeldBreakIsTakenOnceTheHoldEnds) {
  in_a_run_of_its_own([] {
    {
      const BreakHold outer;
      request_break();
      {
        const BreakHold inner;
        EXPECT_NO_THROW(check_break());
      }
      EXPECT_NO_THROW(check_break());
      EXPECT_FALSE(break_requested());  // a loop that stops at a break runs to its end
    }
    EXPECT_TRUE(break_requested());
    EXPECT_THROW(check_break(), BreakRequested);
  });
}

TEST(OutsideAProgram, FatalErrorLeavesBreaksAlone) {
  // A caller without a program's frame (a command-line tool, a unit test) may go on after one.
  EXPECT_THROW(fatal(msg::overflow), FatalError);
  EXPECT_FALSE(ending());
}

}  // namespace
