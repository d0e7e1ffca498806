// GENCOMP: size-constrained principal components as general components: isometric size is
// forced as the first component and deflated from the correlation matrix like any other root.
#include <string_view>

#include "analysis/analyse.hpp"
#include "analysis/help_text.hpp"
#include "analysis/method.hpp"
#include "textio/console.hpp"
#include "textio/program.hpp"

namespace {

// Asks for the console channel anew at each use, so no reference to it is kept in this file.
textio::OutputChannel& screen() {
  return textio::console();
}

using analysis::show_lines;

using analysis::kTitle;
using analysis::kTitleUnderline;

// The page is joined from two pieces: the text taken from analysis, then this program's own line.
// It does not pause by itself; moving from page to page is left to the walk that offer_help
// starts.
void help_page_1() {
  show_lines(analysis::kAboutTheMethod);
  show_lines({" [YOU CAN USE MATENTRY.EXE TO ENTER THE DATA INTO A DISK FILE]", ""});
}

void help_page_2() {
  show_lines({" THE DATA ARE INPUT FROM A SPECIFIED ASCII FILE ARRANGED AS",
              " R SETS OF C NUMBERS, WHERE R IS THE NUMBER OF ROWS AND C IS",
              " THE NUMBER OF COLUMNS IN THE DATA MATRIX.  PLEASE NOTE, R",
              " SHOULD BE GREATER THAN C TO ENSURE RELIABLE RESULTS.",
              " DIMENSION STATEMENTS ARE SPECIFIED AUTOMATICALLY IN ACCORDANCE",
              " WITH THE DATA MATRIX BEING ANALYZED.  MAXIMUM DIMENSIONS WILL",
              " DEPEND ON YOUR COMPUTER SYSTEM CONFIGURATION.", "",
              " THE DATA FORMAT IS NOT SPECIFIED, BUT IS ASSUMED TO FOLLOW",
              " STANDARD MORPHOLOGICAL-TYPE DATA WITH A SERIES OF VARIABLES",
              " MEASURED ON EACH OF A NUMBER OF INDIVIDUALS.  THE DATA",
              " SHOULD BE STORED IN A DISK FILE AS A MATRIX.",
              " THE DATA ARE ASSUMED TO BE POSITIVE VALUES - NO NEGATIVES AND",
              " NO MISSING VALUES.  RESPOND TO QUESTIONS WITH CAPITAL LETTERS.", ""});
}

// The lines below begin in the middle of a sentence and close a bracket that they do not open, so
// they only read properly straight after kSizeRemovalCaveats. A change to the end of that text has
// to keep the sentence whole here.
void help_page_3() {
  show_lines(analysis::kSizeRemovalCaveats);
  show_lines({" AND NOT FACTORED OUT BY EIGENANALYSIS) AND ISOMETRIC",
              " SIZE WILL BE CORRELATED WITH ALLOMETRIC SIZE -- SEE",
              " THE PUBLISHED ACCOUNTS OF GENERAL SIZE COMPONENTS FOR DETAILS.", "",
              " ===========================================================",
              " ====== BEWARE OF EIGENVALUES EQUAL TO ZERO ================",
              " ==  THE BIOLOGICAL INTERPRETATION OF ZERO EIGENVALUES    ==",
              " ==  AND ASSOCIATED EIGENVECTORS SHOULD BE QUESTIONED.    ==",
              " ===========================================================", ""});
}

// Here too the first line below carries on a sentence begun in kSizeFreeOption, so the two calls
// must stay together and in this order.
void help_page_4() {
  show_lines(analysis::kSizeFreeOption);
  show_lines({" AND THUS THIS PART OF THE PROGRAM IS PURELY EXPERIMENTAL.", "",
              " I RECOMMEND THAT YOU PRINT OUT THE PROGRAM SO YOU CAN",
              " FOLLOW THROUGH THE STEPS WHEN YOU RUN THE PROGRAM."});
}

// The help choice; the help is walked at most once, and "Q" at a pause ends it.
void offer_help() {
  screen().line("TYPE H FOR HELP, OTHERWISE TYPE C.");
  // Only the answer "H" opens the help. "C" is never tested for: it and every other answer return
  // to gencomp(), which goes on to the analysis.
  if (textio::ask_text("[please respond with CAPITAL letters]...") != "H") return;
  // The pages are handed over as functions, not called here, so a page's text is shown only when
  // the walk reaches it. Their order in the list is the order of reading.
  analysis::walk_help_pages({help_page_1, help_page_2, help_page_3, help_page_4});
}

void gencomp() {
  // Clearing comes first, since it would otherwise wipe the title off the screen.
  textio::clear_screen();
  show_lines({"", "", kTitle, kTitleUnderline, "", ""});
  offer_help();
  // The whole dialogue and calculation run in analyse_at_console; the method object passed in is
  // what makes this run GENCOMP's.
  analysis::analyse_at_console(analysis::gencomp_method());
}

}  // namespace

int main(int argc, char** argv) {
  // The fields are named in the order in which the struct declares them, as C++ requires of
  // designated initializers. gencomp is passed uncalled, so run_program has the arguments before
  // the dialogue begins, and its result becomes the exit status.
  return textio::run_program(
      {.name = "GENCOMP",
       .command = "gencomp",
       .purpose = "Size-constrained principal components as general components.",
       .description =
           "Takes the logarithm of every value of a data matrix (specimens in rows,\n"
           "variables in columns) and analyses the correlation matrix of the logs with\n"
           "the first component fixed as isometric size, equal weight on every variable.\n"
           "The size component is removed from the correlation matrix by deflation, as\n"
           "every later component is, and the shape components are extracted in turn.\n"
           "Shows and reports eigenvalues, percentages of variance, eigenvectors,\n"
           "loadings and component scores and, when all components are extracted, the\n"
           "data with size removed.\n",
       .reads = analysis::kFilesRead,
       .writes = analysis::kFilesWritten},
      argc, argv, gencomp);
}
