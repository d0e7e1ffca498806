// The pause between pages and the output routing of the analysis programs.
#include "analysis/dialogue.hpp"

#include "analysis/channels.hpp"
#include "textio/files.hpp"

namespace analysis {

// Puts two questions to the user at the console: whether to go on after a page, and where the
// report is to go. The pause hands its answer back for the caller to judge, while the routing
// opens kReportFile itself.
std::string continue_or_quit() {
  screen().line();
  std::string answer = textio::ask_text("TYPE C TO CONTINUE, Q TO QUIT...");
  screen().line();
  screen().line();
  return answer;
}

void route_output() {
  auto& out = screen();
  out.line();
  out.line();
  out.line("OUTPUT ROUTING SUBROUTINE");
  out.line();
  out.line();
  out.line("DO YOU WANT TO ROUTE OUTPUT TO A FILE OR THE PRINTER?");
  out.line("[NOTE A PRINTER MUST BE ATTACHED AND TURNED ON!]");
  const std::string answer = textio::ask_text("TYPE F OR P...");
  out.line();
  // An answer equal to "P" takes the printer; every other one, not just F, goes on to the file
  // name.
  if (answer == "P") {
    textio::open_output(kReportFile, "LPT1:");
    out.line();
    out.line("OUTPUT ROUTED TO THE LINE PRINTER.");
  } else {
    const std::string name = textio::ask_file_name("SPECIFY THE OUTPUT FILE NAME...");
    textio::open_output(kReportFile, name);
    out.line();
    out.text("OUTPUT TO BE SAVED IN FILE: ");
    out.text(name);
    out.end_line();
  }
  spacer(3);
  spacer(3);
  out.line();
  out.line();
}

}  // namespace analysis
