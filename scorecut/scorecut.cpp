// SCORECUT: copies a component-scores file to a new file that keeps, for every observation, only
// the scores of the first K components, one observation per line.
#include <string>

#include "textio/console.hpp"
#include "textio/files.hpp"
#include "textio/matrix.hpp"
#include "textio/output_channel.hpp"
#include "textio/program.hpp"

namespace {

constexpr int kScoresFile = 1;
constexpr int kExtractFile = 3;

void extract_scores() {
  textio::OutputChannel& screen = textio::console();
  textio::clear_screen();
  screen.line();
  screen.line("UTILITY PCA SCORES SORTING PROGRAM");
  screen.line("==================================");
  screen.line();
  screen.line();

  const std::string scores_name =
      textio::ask_file_name("WHAT IS THE FILE NAME FOR THE SET OF SCORES...");
  textio::open_input(kScoresFile, scores_name);

  screen.line();
  screen.line("WHAT ARE THE DIMENSIONS OF THIS FILE?");
  const float rows = textio::ask_number(" HOW MANY ROWS...");
  const float components = textio::ask_number(" HOW MANY COMPONENTS...");
  const float kept = textio::ask_number(" HOW MANY OF THE COMPONENTS ARE TO BE KEPT...");

  screen.line();
  screen.line();
  const std::string extract_name = textio::ask_file_name("WHAT IS THE OUTPUT FILE NAME...");
  textio::open_output(kExtractFile, extract_name);
  textio::OutputChannel& extract = textio::output_file(kExtractFile);

  // One value at a time: nothing is kept per row, so any R and C can be copied. The scores of
  // the components beyond K are read and dropped to keep the stream on the next observation.
  const int row_passes = textio::loop_count(rows);
  const int component_passes = textio::loop_count(components);
  for (int row = 1; row <= row_passes; ++row) {
    for (int pass = 1; pass <= component_passes; ++pass) {
      const float component = static_cast<float>(pass);
      const float score = textio::read_number(kScoresFile);
      // K as typed, so a fractional K keeps the components up to its whole part.
      if (component <= kept) {
        extract.text("  ");
        extract.number(score, "####.#####");
      }
    }
    extract.line(" ");
  }
  // A failing write must be reported before the confirmation says the data are there.
  textio::flush_file(kExtractFile);

  screen.line();
  screen.text("THE DATA WERE WRITTEN TO FILE: ");
  screen.line(extract_name);
  screen.line();
}

}  // namespace

int main(int argc, char** argv) {
  return textio::run_program(
      {.name = "SCORECUT",
       .command = "scorecut",
       .purpose = "The first K components of every observation of a component-scores file.",
       .description = "Reads the component scores that shapepc or gencomp saved (all C components\n"
                      "of every observation) and keeps the first K components of each.\n",
       .reads = "scores file   R x C scores, observation by observation\n",
       .writes = "output file   one line an observation with its K scores, each after two\n"
                 "              blanks in a field of ten characters with five decimals\n"},
      argc, argv, extract_scores);
}
