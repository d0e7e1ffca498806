// The number of components and the scores-file question.
#include "analysis/channels.hpp"
#include "analysis/stages.hpp"

namespace analysis {

void ask_component_count(Run& run) {
  auto& out = screen();
  out.line();
  out.line("HOW MANY COMPONENTS DO YOU WANT TO EXTRACT?");
  for (;;) {
    out.text("THE USUAL NUMBER (AND THE MAXIMUM) IS ");
    out.number(run.C);
    run.K = textio::ask_number(" ...");
    // More components than variables cannot be extracted: ask again rather than fail later.
    if (run.K <= run.C) break;
    out.text("THE MAXIMUM IS ");
    out.number(run.C);
    out.end_line();
    out.line("HOW MANY COMPONENTS DO YOU WANT TO EXTRACT?");
  }

  out.line("DO YOU WANT TO SAVE THE COMPONENT SCORES IN A FILE?");
  run.scores_answer = textio::ask_text("TYPE Y OR N...");
  textio::close_file(kCorrelationFile);
  if (run.scores_answer != "N") {
    run.scores_file = textio::ask_file_name("SPECIFY THE FILE WHERE YOU WANT THE SCORES SAVED...");
    textio::open_output(kScoresFile, run.scores_file);
  }
  run.root = 1;
  run.tolerance = 0.00001f;
}

}  // namespace analysis
