// The usage lines and the --help text, laid out so that help2man makes a man page of them: the
// description after the usage lines, then sections under headings that help2man knows.
#include "textio/usage.hpp"

#include <string_view>

namespace textio {

namespace {

// A section: its heading at the left margin (help2man makes a man page section of it), then
// each line of `body` after two blanks.
void append_section(std::string& out, std::string_view heading, std::string_view body) {
  // Without this a program that names no files to read or write would get a bare "Files:" heading.
  if (body.empty()) return;
  out += '\n';
  out += heading;
  out += ":\n";
  // A body that ends in a line end is used up by its last line and gains no blank line; one that
  // does not still gets its last line ended. So "a\n\nb" becomes "  a\n\n  b\n".
  while (!body.empty()) {
    const std::size_t end = body.find('\n');
    const std::string_view line = body.substr(0, end);
    // An empty line stays empty, without trailing blanks.
    if (!line.empty()) out += "  ";
    out += line;
    out += '\n';
    // Must come before the prefix is removed: npos + 1 wraps to 0, which would remove nothing and
    // repeat the last line for ever.
    if (end == std::string_view::npos) break;
    body.remove_prefix(end + 1);
  }
}

// The command line is indented by two blanks here and two more by append_section, so it stands
// four in, apart from the text around it.
std::string answers_section(const ProgramInfo& program) {
  std::string body =
      "Each answer is one line. Put the answers in a text file, in the order of the\n"
      "questions, and give the file as standard input:\n"
      "  ";
  body += program.command;
  body +=
      " < answers.txt\n"
      "Then nothing of the answers is shown, and each answered prompt ends its line.\n"
      "An answer file that runs out at a question ends the run with \"Input past end\n"
      "of file\". Type answers in capital letters: a question that tests for one\n"
      "letter takes its other branch for any other answer.\n";
  return body;
}

// The purpose is given without a line end, as the text after it starts with one.
void append_usage(std::string& out, const ProgramInfo& program) {
  out += "Usage: ";
  out += program.command;
  out += " [--help | --version]\n";
  out += program.purpose;
  out +=
      "\n"
      "Run without arguments, it asks its questions on the console; answers may also\n"
      "come from a file on standard input, one per line.\n";
}

constexpr std::string_view kOutputFiles =
    "Output files are created, or emptied when they exist, and end their lines\n"
    "with CR LF. The file name LPT1: (in either case) is the printer.\n";

// Lines that continue a description are aligned within the body by hand, here at 17 blanks;
// append_section moves all of them by the same two.
constexpr std::string_view kEnvironment =
    "SIZEPCA_PRINTER  the path that the printer, LPT1:, writes to; when it is\n"
    "                 unset, lpt1.prn in the current directory, which each run\n"
    "                 replaces\n";

constexpr std::string_view kOptions =
    "--help     print this help and exit\n"
    "--version  print the version and exit\n";

constexpr std::string_view kExitStatus =
    "0      the run ended normally\n"
    "2      a wrong argument: the usage lines go to standard error\n"
    "255    a fatal error, its message shown on the console, or Ctrl+C, shown as\n"
    "       \"*Break*\"; every file is written out and closed first\n"
    "SIGTERM and SIGHUP write out and close every file, then end the program by\n"
    "that signal.\n";

}  // namespace

std::string usage_lines(const ProgramInfo& program) {
  std::string out;
  append_usage(out, program);
  return out;
}

std::string help_text(const ProgramInfo& program) {
  std::string out = usage_lines(program);
  // The description goes in at the left margin as it is and has to end its own last line:
  // append_section adds just one line end before a heading, which makes a blank line only after a
  // finished line.
  if (!program.description.empty()) {
    out += '\n';
    out += program.description;
  }
  append_section(out, "Answers from a file", answers_section(program));
  append_section(out, "Exit status", kExitStatus);
  append_section(out, "Options", kOptions);
  // The three parts are joined with nothing between them, so `reads` and `writes` must each end in
  // a line end. The note on output files is left out for a program that writes none.
  append_section(out, "Files",
                 std::string(program.reads) + std::string(program.writes) +
                     std::string(program.writes.empty() ? "" : kOutputFiles));
  append_section(out, "Environment", kEnvironment);
  return out;
}

void print_usage(std::FILE* stream, const ProgramInfo& program) {
  std::fputs(usage_lines(program).c_str(), stream);
}

// The text goes out in one call whose result is dropped, so a failed write is not reported here.
void print_help(std::FILE* stream, const ProgramInfo& program) {
  std::fputs(help_text(program).c_str(), stream);
}

}  // namespace textio
