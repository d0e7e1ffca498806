// The console-and-file layer as a program has it: prompts and answers from redirected input,
// the ways of ending, the files and the error messages, through the probe program.
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.hpp"
#include "tests/support/terminal.hpp"
#include "tests/support/transcript.hpp"

namespace {

using testing_support::RunResult;
using testing_support::TempDir;
using namespace std::chrono_literals;

constexpr const char* kProbe = "textio_probe";

// What the console shows for a prompt answered from redirected input: the prompt, "?", a
// blank, and the line end that stands in for the Enter.
std::string asked(std::string_view prompt) {
  return std::string(prompt) + "? \n";
}
// An invalid answer: an empty line, the message, a line end.
const std::string kRedo = "\nRedo from start\n";

// The output is `before`, then the fatal-error report for `message` after a line end, and no
// wait for a key (not at a terminal).
void expect_report(const std::string& output, std::string_view message, const std::string& before) {
  const std::optional<std::size_t> at = testing_support::report_at_end(output, message, "PROBE");
  ASSERT_TRUE(at.has_value()) << output;
  EXPECT_EQ(output.substr(0, *at), before);
  EXPECT_EQ(output.find("Hit any key"), std::string::npos);
}

class Probe : public testing::Test {
 protected:
  RunResult run(std::string_view answers, const std::map<std::string, std::string>& env = {}) {
    return testing_support::run_program(kProbe, answers, dir_.path(), env);
  }
  TempDir dir_;
};

TEST_F(Probe, PromptsShowQuestionMarkAndBlankOneLineEndPerAnswer) {
  const RunResult result = run("YN\nY\nEMPTY\n  y  \nEND\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, asked("COMMAND") + asked("TYPE Y OR N...") + "ANSWER=Y\n" +
                               asked("COMMAND") + asked("") + "ANSWER=y\n" + asked("COMMAND"));
  EXPECT_EQ(result.errors, "");
}

TEST_F(Probe, CrLfAnswersAndLastLineWithoutLineEnd) {
  const RunResult result = run("YN\r\nN\r\nEND");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            asked("COMMAND") + asked("TYPE Y OR N...") + "ANSWER=N\n" + asked("COMMAND"));
}

TEST_F(Probe, InvalidNumberAnswersAreAskedAgain) {
  const RunResult result = run("NUMBER\nabc\n12abc\n1,2\n\nNUMBER\n1 5\nNUMBER\n2.5e1\nEND\n");
  EXPECT_EQ(result.status, 0);
  const std::string number = asked("NUMBER");
  EXPECT_EQ(result.output, asked("COMMAND") + number + kRedo + number + kRedo + number + kRedo +
                               number + "VALUE= 0 \n" + asked("COMMAND") + number + "VALUE= 15 \n" +
                               asked("COMMAND") + number + "VALUE= 25 \n" + asked("COMMAND"));
}

TEST_F(Probe, InvalidTextAnswerIsAskedAgain) {
  const RunResult result = run("YN\nA,B\n\"A,B\"\nEND\n");
  EXPECT_EQ(result.status, 0);
  const std::string yn = asked("TYPE Y OR N...");
  EXPECT_EQ(result.output, asked("COMMAND") + yn + kRedo + yn + "ANSWER=A,B\n" + asked("COMMAND"));
}

TEST_F(Probe, OverflowAtAPromptIsAskedAgain) {
  const RunResult result = run("NUMBER\n1E50\n-7\nEND\n");
  EXPECT_EQ(result.status, 0);
  const std::string number = asked("NUMBER");
  EXPECT_EQ(result.output, asked("COMMAND") + number + "Overflow\n" + kRedo + number +
                               "VALUE=-7 \n" + asked("COMMAND"));
}

TEST_F(Probe, EndOfInputAtAPromptIsFatal) {
  const RunResult result = run("NUMBER\n");
  EXPECT_EQ(result.status, 255);
  expect_report(result.output, "Input past end of file", asked("COMMAND") + "NUMBER? ");
}

TEST_F(Probe, EndOfInputAtTheFirstPrompt) {
  const RunResult result = run("");
  EXPECT_EQ(result.status, 255);
  expect_report(result.output, "Input past end of file", "COMMAND? ");
}

TEST_F(Probe, ReportAtTheStartOfALineLeavesAnEmptyLine) {
  // The report's line end comes first: after a complete line it leaves an empty one.
  const RunResult result = run("READ\n1\n");
  EXPECT_EQ(result.status, 255);
  expect_report(result.output, "Bad file name or number", asked("COMMAND") + asked("FILE NUMBER"));
}

TEST_F(Probe, NormalEndWritesEveryFileCompletely) {
  const RunResult result =
      run("OPENOUT\n3\nout.txt\nWRITE\n3\nFIRST LINE\nMANY\n3\nWRITE\n3\nLAST LINE\nEND\n");
  EXPECT_EQ(result.status, 0);
  std::string expected = "FIRST LINE\r\n";
  for (int i = 1; i <= 20000; ++i) {
    // Four integer positions: from 10000 on the overflow form with its "%".
    char field[32];
    std::snprintf(field, sizeof field, i < 10000 ? "%4d.000000\r\n" : "%%%d.000000\r\n", i);
    expected += field;
  }
  expected += "LAST LINE\r\n";
  const std::string written = dir_.read("out.txt");
  EXPECT_EQ(written.size(), expected.size());
  const auto [at, ignored] =
      std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
  EXPECT_TRUE(written == expected) << "first difference at byte " << (at - written.begin());
}

TEST_F(Probe, ReadsNumbersFromAFile) {
  dir_.write("data.txt", "1.5\n2.5\r\n,7");
  const RunResult result =
      run("OPENIN\n1\ndata.txt\nREAD\n1\nREAD\n1\nREAD\n1\nREAD\n1\nREAD\n1\n");
  EXPECT_EQ(result.status, 255);
  const std::string read = asked("COMMAND") + asked("FILE NUMBER");
  expect_report(result.output, "Input past end of file",
                asked("COMMAND") + asked("FILE NUMBER") + asked("INPUT FILE") + read +
                    "READ= 1.5 \n" + read + "READ= 2.5 \n" + read + "READ= 0 \n" + read +
                    "READ= 7 \n" + read);
}

struct ErrorCase {
  const char* answers;
  const char* message;
};

TEST_F(Probe, SystemErrorsMapToMessages) {
  std::filesystem::create_directory(dir_ / "sub");
  const ErrorCase cases[] = {
      {"OPENIN\n1\nmissing.txt\n", "File not found"},
      {"OPENIN\n1\nnodir/missing.txt\n", "Path not found"},
      {"OPENOUT\n3\nnodir/out.txt\n", "Path not found"},
      {"OPENOUT\n3\nsub\n", "Path/File access error"},
      {"OPENIN\n1\nsub\n", "Path/File access error"},
      {"READ\n1\n", "Bad file name or number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    const RunResult result = run(c.answers);
    EXPECT_EQ(result.status, 255);
    EXPECT_NE(result.output.find(std::string("\n") + c.message + " in module PROBE    at address "),
              std::string::npos)
        << result.output;
  }
}

TEST_F(Probe, DiskFullAtTheFlush) {
  const RunResult result = run("OPENOUT\n3\n/dev/full\nWRITE\n3\nLINE\nFLUSH\n3\nEND\n");
  EXPECT_EQ(result.status, 255);
  const std::string number = asked("FILE NUMBER");
  expect_report(result.output, "Disk full",
                asked("COMMAND") + number + asked("OUTPUT FILE") + asked("COMMAND") + number +
                    asked("LINE") + asked("COMMAND") + number);
}

TEST_F(Probe, DiskFullAtTheNormalEndIsNoSilentSuccess) {
  const RunResult result = run("OPENOUT\n3\n/dev/full\nWRITE\n3\nLINE\nEND\n");
  EXPECT_EQ(result.status, 255);
  EXPECT_NE(result.output.find("\nDisk full in module PROBE    at address "), std::string::npos)
      << result.output;
}

TEST_F(Probe, DiskFullWhileWritingMuchOutput) {
  const RunResult result = run("OPENOUT\n3\n/dev/full\nMANY\n3\nEND\n");
  EXPECT_EQ(result.status, 255);
  const std::string number = asked("FILE NUMBER");
  expect_report(result.output, "Disk full",
                asked("COMMAND") + number + asked("OUTPUT FILE") + asked("COMMAND") + number);
}

TEST_F(Probe, SameOutputTwiceIsRefused) {
  const RunResult result = run("OPENOUT\n3\nout.txt\nWRITE\n3\nKEPT\nOPENOUT\n2\nout.txt\n");
  EXPECT_EQ(result.status, 255);
  EXPECT_NE(result.output.find("\nPath/File access error in module PROBE    at address "),
            std::string::npos)
      << result.output;
  EXPECT_EQ(dir_.read("out.txt"), "KEPT\r\n");  // what was written before the end is kept
}

TEST_F(Probe, InputNamedAsOutputIsRefusedAndLeftIntact) {
  dir_.write("data.txt", "1 2 3\r\n");
  const RunResult result = run("OPENIN\n1\ndata.txt\nOPENOUT\n3\ndata.txt\n");
  EXPECT_EQ(result.status, 255);
  const std::string number = asked("FILE NUMBER");
  expect_report(result.output, "Path/File access error",
                asked("COMMAND") + number + asked("INPUT FILE") + asked("COMMAND") + number +
                    asked("OUTPUT FILE"));
  EXPECT_EQ(dir_.read("data.txt"), "1 2 3\r\n");
}

TEST_F(Probe, PrinterWritesToThePathInTheEnvironment) {
  const std::string long_line(100, 'P');
  const RunResult result = run("OPENOUT\n4\nLPT1:\nWRITE\n4\n" + long_line + "\nEND\n",
                               {{"SIZEPCA_PRINTER", (dir_ / "printer.txt").string()}});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(dir_.read("printer.txt"),
            std::string(80, 'P') + "\r\n" + std::string(20, 'P') + "\r\n");
  EXPECT_FALSE(dir_.exists("lpt1.prn"));
}

TEST_F(Probe, PrinterWithoutTheSettingIsAFileHere) {
  const RunResult result = run("OPENOUT\n4\nlpt1:\nWRITE\n4\nREPORT\nEND\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(dir_.read("lpt1.prn"), "REPORT\r\n");
}

TEST_F(Probe, BreakWhileWaitingAtAPrompt) {
  testing_support::RunningProgram probe(kProbe, dir_.path());
  probe.type("OPENOUT\n3\nout.txt\nWRITE\n3\nBEFORE BREAK\n");
  ASSERT_TRUE(probe.wait_for_output("COMMAND? ", 3, 60s)) << probe.output();
  // The Break comes while it waits for the next answer (in ppoll, so that a signal wakes it).
  ASSERT_TRUE(testing_support::comes_to_wait_in(
      probe.process().pid(), [](long number, const std::string&) { return number == SYS_ppoll; }));
  probe.send_signal(SIGINT);
  const std::optional<int> status = probe.wait(60s);
  ASSERT_TRUE(status.has_value()) << "still running after SIGINT: " << probe.output();
  EXPECT_EQ(*status, 255);
  const std::string number = asked("FILE NUMBER");
  EXPECT_EQ(probe.output(), asked("COMMAND") + number + asked("OUTPUT FILE") + asked("COMMAND") +
                                number + asked("LINE") + "COMMAND? \n*Break*\n");
  EXPECT_EQ(dir_.read("out.txt"), "BEFORE BREAK\r\n");
}

TEST_F(Probe, CommandLine) {
  const RunResult help = testing_support::run_program(kProbe, "", dir_.path(), {}, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("Usage: textio_probe"), std::string::npos) << help.output;
  EXPECT_EQ(help.errors, "");

  const RunResult version =
      testing_support::run_program(kProbe, "", dir_.path(), {}, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.output.find(SIZEPCA_VERSION), std::string::npos) << version.output;
  EXPECT_EQ(version.errors, "");

  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--bogus"}, {"file.txt"}, {"--help", "--version"}}) {
    const RunResult wrong =
        testing_support::run_program(kProbe, "END\n", dir_.path(), {}, arguments);
    EXPECT_EQ(wrong.status, 2) << arguments[0];
    EXPECT_EQ(wrong.output, "");
    EXPECT_NE(wrong.errors.find("Usage: textio_probe"), std::string::npos) << wrong.errors;
  }
}

// The probe on a pseudo-terminal, as a user at the keyboard has it: standard input and output
// both the terminal.
class TerminalProbe : public testing_support::Terminal {
 public:
  explicit TerminalProbe(const std::filesystem::path& directory)
      : Terminal({testing_support::program_path(kProbe).string()}, directory) {}
  bool started() const { return pid() > 0; }
  // Waits until the terminal has shown `text`; false after `bound`.
  bool wait_for(std::string_view text, std::chrono::milliseconds bound = 60s) {
    return wait_for_output(text, 1, bound);
  }
};

TEST(ProbeAtATerminal, ClearsTheScreenAndWaitsForAKeyAfterAFatalError) {
  TempDir dir;
  TerminalProbe probe(dir.path());
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.wait_for("COMMAND? ")) << probe.shown();
  EXPECT_EQ(probe.shown().rfind("\x1b[H\x1b[2J", 0), 0u) << testing::PrintToString(probe.shown());
  probe.type("READ\r");
  ASSERT_TRUE(probe.wait_for("FILE NUMBER? ")) << probe.shown();
  probe.type("1\r");
  // The report, an empty line, the request for a key; the terminal shows LF as CR LF.
  ASSERT_TRUE(probe.wait_for("Bad file name or number in module PROBE    at address "))
      << probe.shown();
  ASSERT_TRUE(probe.wait_for("\r\n\r\nHit any key to return to system")) << probe.shown();
  // The request shows once the wait is ready for its key: it waits for one, and takes the one
  // typed now.
  EXPECT_TRUE(testing_support::comes_to_wait_in(probe.pid(), [](long number, const std::string&) {
    return number == SYS_ppoll;
  })) << "ended without waiting for a key";
  probe.type("x");
  EXPECT_EQ(probe.wait(), testing_support::exited(255)) << probe.shown();
}

TEST(ProbeAtATerminal, AnswersAreEchoedByTheTerminalOnly) {
  TempDir dir;
  TerminalProbe probe(dir.path());
  ASSERT_TRUE(probe.started());
  const auto count = [&](std::string_view part) {
    int n = 0;
    for (auto at = probe.shown().find(part); at != std::string::npos;
         at = probe.shown().find(part, at + 1)) {
      ++n;
    }
    return n;
  };
  ASSERT_TRUE(probe.wait_for("COMMAND? ")) << probe.shown();
  probe.type("YN\r");
  ASSERT_TRUE(probe.wait_for("TYPE Y OR N...? ")) << probe.shown();
  probe.type("Y\r");
  ASSERT_TRUE(probe.wait_for("ANSWER=Y")) << probe.shown();
  // The user answers the next prompt once it shows, that is once the line editor is ready.
  ASSERT_TRUE(probe.wait_for_output("COMMAND? ", 2)) << probe.shown();
  probe.type("END\r");
  EXPECT_EQ(probe.wait(), testing_support::exited(0)) << probe.shown();
  // Each prompt and each answer shows once: the prompt appears when the line editor is ready,
  // so the terminal's own echo never shows an answer beside the editor's.
  EXPECT_EQ(count("COMMAND? "), 2) << testing::PrintToString(probe.shown());
  EXPECT_EQ(count("TYPE Y OR N...? "), 1) << testing::PrintToString(probe.shown());
  EXPECT_EQ(count("YN"), 1) << testing::PrintToString(probe.shown());
  EXPECT_EQ(count("END"), 1) << testing::PrintToString(probe.shown());
}

}  // namespace
