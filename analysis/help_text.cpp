// The help lines both analysis programs share, the report title and the walk through the pages.
#include "analysis/help_text.hpp"

#include "analysis/channels.hpp"
#include "analysis/dialogue.hpp"
#include "textio/console.hpp"

namespace analysis {

namespace {

// Holds the fixed help texts as arrays of lines, exposes them as spans, and provides the means to
// show them. A help page is a plain function without arguments; the walk calls the pages in turn
// and pauses through continue_or_quit. Help lines go straight to the console, whereas the title is
// written to the report channel of the caller's Channels.
constexpr std::string_view kAbout[] = {
    "",
    " THE FIRST COMPONENT IS FIXED AS ISOMETRIC SIZE, WITH EQUAL",
    " WEIGHT ON EVERY VARIABLE, AND THE SHAPE COMPONENTS ARE FOUND",
    " IN THE CORRELATION MATRIX THAT REMAINS WITHOUT IT.",
    " ONE PROGRAM PROJECTS SIZE OUT, THE OTHER DEFLATES IT; BOTH",
    " FOLLOW THE SAME PLAN OF GENERAL SIZE COMPONENTS, THAT IS,",
    " FORCING THE FIRST COMPONENT TO EXTRACT ISOMETRIC SIZE ONLY",
    " AND THEN COMPLETING THE EIGENANALYSIS WITH THE iter ROUTINE",
    " (A POWER METHOD THAT DEFLATES EACH ROOT IN TURN).",
    "",
    " THIS PROGRAM DOES A PRINCIPAL COMPONENT ANALYSIS OF THE ROWS",
    " OF A DATA MATRIX USING A CORRELATION MATRIX OF THE COLUMNS",
    " AFTER THE COLUMNS [VARIABLES] HAVE BEEN LOG-E TRANSFORMED.",
    "",
    " ROWS ARE OBSERVATIONS OR INDIVIDUALS, COLUMNS ARE VARIABLES."};

// The last line stops inside an open parenthesis, so whatever a page shows next continues this
// sentence.
constexpr std::string_view kCaveats[] = {" ALSO NOTE: THE REMOVAL OF THE ISOMETRIC SIZE VECTOR",
                                         " FROM A POSITIVE DEFINITE MATRIX MAY SUFFICIENTLY ALTER",
                                         " THE ORIGINAL CORRELATION MATRIX SUCH THAT A NEGATIVE",
                                         " EIGENVALUE IS EXTRACTED BY THE FACTORING PROCEDURE.",
                                         " TO PERMIT THE COMPLETION OF THE EIGENANALYSIS THIS",
                                         " NEGATIVE EIGENVALUE IS SET TO ZERO BY DEFAULT.",
                                         " THE PRECEDING RESULTS ARE RELIABLE; HOWEVER, THE",
                                         " INTERPRETATION OF SUBSEQUENT VECTORS IS QUESTIONABLE",
                                         " AND CALCULATION OF THE SIZE-FREE DATA MAY PRODUCE",
                                         " INCORRECT RESULTS.  NOTE THAT THE SIZE COMPONENT WILL",
                                         " LIKELY BE CORRELATED WITH THE OTHER COMPONENTS UNLIKE",
                                         " TRADITIONAL PCA (I.E., PC1 IS FORCIBLY REMOVED"};

constexpr std::string_view kSizeFree[] = {
    " THE FINAL SUBROUTINE INCLUDES THE OPTION TO CALCULATE",
    " THE SIZE-FREE EQUIVALENT OF THE ORIGINAL DATA IF ALL",
    " THE COMPONENTS ARE EXTRACTED.  THE EFFECTS OF THE FIRST",
    " SIZE COMPONENT ARE REMOVED ALGEBRAICALLY AND THE SIZE-FREE",
    " DATA ARE WRITTEN TO A SPECIFIED FILE.",
    " NOTE: THE RELIABILITY OF THIS PROCESS HAS NOT BEEN CONFIRMED"};

}  // namespace

// Each span takes its length from its array, so a line added above needs no count changed here.
// The arrays have static storage, which keeps the views valid for the whole run.
const std::span<const std::string_view> kAboutTheMethod{kAbout};
const std::span<const std::string_view> kSizeRemovalCaveats{kCaveats};
const std::span<const std::string_view> kSizeFreeOption{kSizeFree};

// With pages A, B and C the order is A, pause, B, pause, C; a "Q" at the first pause leaves B and
// C uncalled.
void walk_help_pages(std::initializer_list<void (*)()> pages) {
  const auto* last = pages.end() - 1;
  for (const auto* page = pages.begin(); page != pages.end(); ++page) {
    (*page)();
    // The position is tested first, so no question is asked after the last page. Any answer other
    // than "Q" goes on.
    if (page != last && continue_or_quit() == "Q") return;
  }
}

void report_title(const Channels& out) {
  out.spacer(10);
  out.spacer(10);
  out.report.line(kTitle);
  out.report.line(kTitleUnderline);
  out.spacer(10);
  out.spacer(10);
}

void show_lines(std::span<const std::string_view> lines) {
  for (std::string_view line : lines) textio::console().line(line);
}

// Lets a caller pass a braced list. The span only borrows the list's array, which outlives this
// call, so nothing may keep it afterwards.
void show_lines(std::initializer_list<std::string_view> lines) {
  show_lines(std::span<const std::string_view>(lines.begin(), lines.size()));
}

}  // namespace analysis
