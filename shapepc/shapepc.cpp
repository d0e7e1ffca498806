// SHAPEPC: size-constrained principal components, with the size vector projected out of the
// correlation matrix before the eigenanalysis.
#include <string_view>

#include "analysis/analyse.hpp"
#include "analysis/help_text.hpp"
#include "analysis/method.hpp"
#include "textio/console.hpp"
#include "textio/program.hpp"

namespace {

// Drives a console dialogue and leaves the computation to the analysis library. main hands
// run_program the program's descriptive texts together with the function shapepc, which clears the
// screen, prints the banner, offers help and then passes the method from shapepc_method to
// analyse_at_console. The help pages are plain functions that print text shared through the
// analysis namespace, followed by lines of this program's own. No state is kept here between the
// steps, so their order in shapepc is the whole of the control flow.
textio::OutputChannel& screen() {
  return textio::console();
}

using analysis::show_lines;

void show_banner() {
  show_lines({"", analysis::kTitle, analysis::kTitleUnderline, "", ""});
  show_lines(analysis::kProjectionSourceLines);
  show_lines({""});
}

void help_page_1() {
  show_lines(analysis::kAboutTheMethod);
  show_lines({" [YOU CAN USE MATENTRY.EXE TO ENTER THE DATA INTO AN ASCII FILE]", ""});
}

void help_page_2() {
  show_lines({" THE DATA ARE INPUT FROM A SPECIFIED DISK FILE ARRANGED AS",
              " R SETS OF C NUMBERS, WHERE R IS THE NUMBER OF ROWS AND C IS THE",
              " NUMBER OF COLUMNS IN THE DATA MATRIX.  PLEASE NOTE, R SHOULD BE",
              " GREATER THAN C TO ENSURE RELIABLE RESULTS.  THE DIMENSION",
              " STATEMENTS ARE SPECIFIED AUTOMATICALLY IN ACCORDANCE WITH",
              " THE DATA MATRIX BEING ANALYZED.  MAXIMUM DIMENSIONS WILL DEPEND",
              " ON THE CONFIGURATION OF YOUR COMPUTER SYSTEM.", "",
              " THE DATA FORMAT IS NOT SPECIFIED, BUT IS ASSUMED TO FOLLOW",
              " STANDARD MORPHOLOGICAL-TYPE DATA WITH A SERIES OF VARIABLES",
              " MEASURED ON EACH OF A NUMBER OF INDIVIDUALS.  THE DATA SHOULD",
              " BE STORED IN AN ASCII FILE AS A MATRIX.  THE DATA ARE ASSUMED",
              " TO BE POSITIVE NON-ZERO VALUES [I.E., NO NEGATIVES AND NO",
              " MISSING VALUES].  NOTE: RESPOND TO QUESTIONS WITH CAPITALS.", "", ""});
}

void help_page_3() {
  show_lines(analysis::kSizeRemovalCaveats);
  // The first line closes a parenthesis and a sentence that begin in kSizeRemovalCaveats, so this
  // call must directly follow the one above, and a change to the end of the shared text has to fit
  // these words.
  show_lines({" AND NOT FACTORED OUT BY EIGENANALYSIS). UNLIKE THE DEFLATION",
              " APPROACH, THIS VERSION SHOULD CORRECT SOME PROBLEMS.",
              " [FOR DETAILS SEE THE PUBLISHED ACCOUNTS OF SIZE-CONSTRAINED]",
              " [AND GENERAL SIZE COMPONENTS IN MORPHOMETRICS.]", "",
              " ============================================================",
              " ==          BEWARE OF EIGENVALUES EQUAL TO ZERO           ==",
              " ==   THE BIOLOGICAL INTERPRETATION OF ZERO EIGENVALUES    ==",
              " ==   AND ASSOCIATED EIGENVECTORS SHOULD BE QUESTIONED.    ==",
              " ============================================================", ""});
}

void help_page_4() {
  show_lines(analysis::kSizeFreeOption);
  show_lines({" [i.e., this is experimental -- use these results cautiously].", "",
              " I RECOMMEND THAT YOU PRINT THE PROGRAM SO YOU CAN FOLLOW",
              " THROUGH THE STEPS WHEN YOU RUN THE PROGRAM.", "", "", ""});
}

// The help choice, with the help pages as often as the user asks for them.
void offer_help() {
  // Leaves only through the return below: after the pages have been walked the question is put
  // again, so the user can read them a second time before going on.
  for (;;) {
    screen().line();
    screen().line("TYPE H FOR HELP, OTHERWISE TYPE C.");
    // Only an answer equal to a single capital H opens the help. An empty answer or any other text
    // counts as C and goes on to the analysis.
    if (textio::ask_text("[please use CAPITAL letters throughout the program]...") != "H") {
      screen().line();
      return;
    }
    // The pages are passed as functions, in reading order, and not called here, so walk_help_pages
    // decides when each one is printed.
    analysis::walk_help_pages({help_page_1, help_page_2, help_page_3, help_page_4});
  }
}

// Takes no arguments because run_program calls it as a callback. The screen is cleared first,
// since clearing it later would wipe the banner.
void shapepc() {
  textio::clear_screen();
  show_banner();
  offer_help();
  analysis::analyse_at_console(analysis::shapepc_method());
}

}  // namespace

int main(int argc, char** argv) {
  // shapepc is passed, not called, so run_program sees the command line before any dialogue
  // starts, and what it returns becomes the exit status. The designated initializers must stay in
  // the order in which the fields are declared.
  return textio::run_program(
      {.name = "SHAPEPC",
       .command = "shapepc",
       .purpose = "Size-constrained principal components by size-vector projection.",
       .description =
           "Takes the logarithm of every value of a data matrix (specimens in rows,\n"
           "variables in columns) and analyses the correlation matrix of the logs with\n"
           "the first component fixed as isometric size, equal weight on every variable.\n"
           "The size direction is projected out of the correlation matrix and the shape\n"
           "components are extracted from what remains. Shows and reports eigenvalues,\n"
           "percentages of variance, eigenvectors, loadings and component scores and,\n"
           "when all components are extracted, the data with size removed. Values not\n"
           "above 0.000001 are set to 0.000001.\n",
       .reads = analysis::kFilesRead,
       .writes = analysis::kFilesWritten},
      argc, argv, shapepc);
}
