// SHAPEPC at a terminal: Ctrl+C at a prompt and at the key wait, an arrow key at the key wait,
// keys typed while the run ends, a termination signal during the key wait, Ctrl+Z and fg at a
// prompt, Tab completion of a name with blanks.
#include <gtest/gtest.h>
#include <termios.h>

#include <csignal>
#include <fstream>
#include <string>

#include "tests/e2e/faults/fault_runs.hpp"
#include "tests/support/terminal.hpp"

namespace {

using testing_support::exited;
using testing_support::killed_by;
using testing_support::TempDir;
using testing_support::Terminal;

// The terminal turns each line end the program writes into CR LF.
constexpr const char* kKeyRequest = "\r\n\r\nHit any key to return to system";
constexpr const char* kDataPrompt = "SPECIFY THE NAME OF THE DATA FILE...? ";

std::string shapepc() {
  return testing_support::program_path("shapepc").string();
}

// The report as answers that run out at the data-file prompt leave it.
std::string report_before_the_data() {
  TempDir dir;
  testing_support::run_program("shapepc", testing_support::answers_text({"C", "F", "t.rep"}),
                               dir.path());
  return dir.read("t.rep");
}

// Answers the first questions, up to the prompt for the report's name.
void up_to_the_report_name(Terminal& screen) {
  ASSERT_TRUE(screen.expect("throughout the program]...? ")) << screen.shown();
  screen.type("C\r");
  ASSERT_TRUE(screen.expect("TYPE F OR P...? ")) << screen.shown();
  screen.type("F\r");
  ASSERT_TRUE(screen.expect("SPECIFY THE OUTPUT FILE NAME...? ")) << screen.shown();
}

// Then names the report, up to the data-file prompt.
void up_to_the_data_file(Terminal& screen) {
  up_to_the_report_name(screen);
  screen.type("t.rep\r");
  ASSERT_TRUE(screen.expect(kDataPrompt)) << screen.shown();
}

// A data file that does not exist: the fatal report and the request for a key.
void fatal_error(Terminal& screen) {
  screen.type("missing.dat\r");
  ASSERT_TRUE(screen.expect("File not found in module SHAPEPC  at address ")) << screen.shown();
  ASSERT_TRUE(screen.expect(kKeyRequest)) << screen.shown();
}

// SHAPEPC at a terminal, its first questions answered, waiting for the data file's name.
class AtTheDataPrompt : public testing::Test {
 protected:
  AtTheDataPrompt() : screen_({shapepc()}, dir_.path()) {}
  void SetUp() override { up_to_the_data_file(screen_); }
  TempDir dir_;
  Terminal screen_;
};

TEST_F(AtTheDataPrompt, CtrlCAtAPromptThenCtrlCAtTheKeyWait) {
  screen_.type("tr");
  ASSERT_TRUE(screen_.expect("tr")) << screen_.shown();
  screen_.type("\x03");
  // "^C" ends the edited line, "*Break*" has a line of its own.
  ASSERT_TRUE(screen_.expect("^C\r\n*Break*\r\n")) << screen_.shown();
  ASSERT_TRUE(screen_.expect("\r\nHit any key to return to system")) << screen_.shown();
  screen_.type("\x03");
  EXPECT_EQ(screen_.wait(), exited(255)) << screen_.shown();
  EXPECT_EQ(dir_.read("t.rep"), report_before_the_data());
}

TEST_F(AtTheDataPrompt, CtrlCAtTheKeyWaitAfterAFatalErrorCountsAsTheKey) {
  fatal_error(screen_);
  screen_.type("\x03");
  EXPECT_EQ(screen_.wait(), exited(255)) << screen_.shown();
  EXPECT_EQ(screen_.shown().find("*Break*"), std::string::npos) << screen_.shown();
  EXPECT_EQ(dir_.read("t.rep"), report_before_the_data());
}

TEST_F(AtTheDataPrompt, KeysTypedWhileTheRunEndsAreNotEchoed) {
  screen_.type("missing.dat\r");
  ASSERT_TRUE(screen_.expect("File not found in module SHAPEPC  at address ")) << screen_.shown();
  screen_.type("xyz");
  ASSERT_TRUE(screen_.expect(kKeyRequest)) << screen_.shown();
  screen_.type("k");
  EXPECT_EQ(screen_.wait(), exited(255)) << screen_.shown();
  EXPECT_EQ(screen_.shown().find("xyz"), std::string::npos) << screen_.shown();
}

TEST_F(AtTheDataPrompt, TerminationSignalEndsTheKeyWaitAndGivesTheTerminalBack) {
  fatal_error(screen_);
  ::kill(screen_.pid(), SIGTERM);
  EXPECT_EQ(screen_.wait(), killed_by(SIGTERM)) << screen_.shown();
  EXPECT_EQ(dir_.read("t.rep"), report_before_the_data());
  // As a new terminal has them: lines edited by the terminal, echoed, Ctrl+C a signal.
  const tcflag_t modes = ICANON | ECHO | ISIG;
  EXPECT_EQ(screen_.modes().c_lflag & modes, modes);
}

// SHAPEPC started from an interactive shell with job control, on the same terminal.
class FromAShell : public testing::Test {
 protected:
  FromAShell()
      : screen_({"/bin/bash", "--norc", "--noprofile", "-i"}, dir_.path(), {{"PS1", "READY> "}}) {}
  void start_shapepc() {
    ASSERT_TRUE(screen_.expect("READY> ")) << screen_.shown();
    screen_.type(shapepc() + "\r");
  }
  void leave_the_shell() {
    ASSERT_TRUE(screen_.expect("READY> ")) << screen_.shown();
    screen_.type("exit 0\r");
    EXPECT_EQ(screen_.wait(), exited(0)) << screen_.shown();
  }
  TempDir dir_;
  Terminal screen_;
};

TEST_F(FromAShell, ArrowKeyAtTheKeyWaitIsReadWhole) {
  start_shapepc();
  up_to_the_data_file(screen_);
  fatal_error(screen_);
  screen_.type("\x1b[A");
  ASSERT_TRUE(screen_.expect("READY> ")) << screen_.shown();
  // Nothing of the key reaches the shell: the next command runs as typed.
  screen_.type("echo $((6 * 7))\r");
  ASSERT_TRUE(screen_.expect("\r\n42\r\n")) << screen_.shown();
  EXPECT_EQ(screen_.shown().find("command not found"), std::string::npos) << screen_.shown();
  leave_the_shell();
}

TEST_F(FromAShell, CtrlZAndFgAtAPromptRedrawTheTypedText) {
  start_shapepc();
  up_to_the_report_name(screen_);
  screen_.type("t.");
  ASSERT_TRUE(screen_.expect("t.")) << screen_.shown();
  // Twice: the second suspension works as the first did.
  for (const char* more : {"r", "e"}) {
    screen_.type("\x1a");
    ASSERT_TRUE(screen_.expect("Stopped")) << screen_.shown();
    ASSERT_TRUE(screen_.expect("READY> ")) << screen_.shown();
    screen_.type("fg\r");
    ASSERT_TRUE(screen_.expect("SPECIFY THE OUTPUT FILE NAME...? t.")) << screen_.shown();
    // The line editor has the terminal again: keys come one by one, without its echo.
    EXPECT_EQ(screen_.modes().c_lflag & (ICANON | ECHO), 0u);
    screen_.type(more);
    ASSERT_TRUE(screen_.expect(more)) << screen_.shown();
  }
  screen_.type("p\r");
  ASSERT_TRUE(screen_.expect("OUTPUT TO BE SAVED IN FILE: t.rep")) << screen_.shown();
  ASSERT_TRUE(screen_.expect(kDataPrompt)) << screen_.shown();
  screen_.type("\x03");
  ASSERT_TRUE(screen_.expect(kKeyRequest)) << screen_.shown();
  screen_.type("k");
  leave_the_shell();
  EXPECT_EQ(dir_.read("t.rep"), report_before_the_data());
}

// The process the shell started last: its one child.
pid_t child_of(pid_t shell) {
  std::ifstream children("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) +
                         "/children");
  pid_t child = -1;
  children >> child;
  return child;
}

TEST_F(FromAShell, StoppedFromOutsideAndContinuedTheLineIsDrawnAgain) {
  start_shapepc();
  up_to_the_report_name(screen_);
  screen_.type("t.r");
  ASSERT_TRUE(screen_.expect("t.r")) << screen_.shown();
  const pid_t program = child_of(screen_.pid());
  ASSERT_GT(program, 0);
  ::kill(program, SIGSTOP);
  ASSERT_TRUE(screen_.expect("Stopped")) << screen_.shown();
  ASSERT_TRUE(screen_.expect("READY> ")) << screen_.shown();
  screen_.type("fg\r");
  ASSERT_TRUE(screen_.expect("SPECIFY THE OUTPUT FILE NAME...? t.r")) << screen_.shown();
  EXPECT_EQ(screen_.modes().c_lflag & (ICANON | ECHO), 0u);
  screen_.type("ep\r");
  ASSERT_TRUE(screen_.expect("OUTPUT TO BE SAVED IN FILE: t.rep")) << screen_.shown();
  ASSERT_TRUE(screen_.expect(kDataPrompt)) << screen_.shown();
  screen_.type("\x03");
  ASSERT_TRUE(screen_.expect(kKeyRequest)) << screen_.shown();
  screen_.type("k");
  leave_the_shell();
}

TEST(AtTheTerminal, TabCompletesAFileNameWithBlanks) {
  TempDir dir;
  faults::copy_example(dir, "trees.dat");
  std::filesystem::rename(dir / "trees.dat", dir / "my trees.dat");
  Terminal screen({shapepc()}, dir.path());
  up_to_the_data_file(screen);
  screen.type("my t\t");
  ASSERT_TRUE(screen.expect("my trees.dat")) << screen.shown();
  screen.type("\r");
  ASSERT_TRUE(screen.expect("THE NUMBER OF ROWS IS...? ")) << screen.shown();
  screen.type("\x03");
  ASSERT_TRUE(screen.expect(kKeyRequest)) << screen.shown();
  screen.type("k");
  EXPECT_EQ(screen.wait(), exited(255)) << screen.shown();
}

}  // namespace
