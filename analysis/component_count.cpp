// The number of components and the scores-file question.
#include "analysis/component_count.hpp"

#include "analysis/channels.hpp"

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
    if (run.K <= run.C) return;
    out.text("THE MAXIMUM IS ");
    out.number(run.C);
    out.end_line();
    out.line("HOW MANY COMPONENTS DO YOU WANT TO EXTRACT?");
  }
}

std::optional<std::string> ask_scores_file() {
  screen().line("DO YOU WANT TO SAVE THE COMPONENT SCORES IN A FILE?");
  const std::string answer = textio::ask_text("TYPE Y OR N...");
  textio::close_file(kCorrelationFile);
  if (answer == "N") return std::nullopt;
  std::string name = textio::ask_file_name("SPECIFY THE FILE WHERE YOU WANT THE SCORES SAVED...");
  textio::open_output(kScoresFile, name);
  return name;
}

}  // namespace analysis
