// The two programs' methods, with their report headers.
#include "analysis/method.hpp"

#include "analysis/help_text.hpp"

namespace analysis {

namespace {

// The banner shows all three through kProjectionSourceLines, while the report header takes only
// the second and third from here, so a change to those two reaches both places.
constexpr std::string_view kSourceLines[] = {
    " SIZE-CONSTRAINED COMPONENTS: ISOMETRIC SIZE FIRST, SHAPE AFTER.",
    "   THE SIZE DIRECTION IS PROJECTED OUT OF THE CORRELATION MATRIX",
    "   BEFORE THE SHAPE COMPONENTS ARE EXTRACTED FROM WHAT REMAINS."};

// The report header's first line on the method has one blank more than the banner's.
constexpr std::string_view kFirstSourceLineInReport =
    "  SIZE-CONSTRAINED COMPONENTS: ISOMETRIC SIZE FIRST, SHAPE AFTER.";

// The title has to come first, as the method lines stand under it. They go to the report alone;
// the console gets just an empty line at the end.
void write_projection_header(const Channels& out) {
  report_title(out);
  out.report.line(kFirstSourceLineInReport);
  out.report.line(kSourceLines[1]);
  out.report.line(kSourceLines[2]);
  out.spacer(8);
  out.console.line();
}

constexpr Method kProjection{
    .size_removal = SizeRemoval::projection,
    .scores = {.confirmation_spacer = 3,
               .notes = {" ALSO NOTE: FOR SIMPLICITY ALL COMPONENT SCORES ARE WRITTEN",
                         " TO THE FILE, INCLUDING ZEROES FOR OMITTED COMPONENTS;",
                         " -USE SCORECUT.EXE TO EXTRACT THE RELEVANT COMPONENTS."}},
    .scaling_prompt = " AND THE RESIDUAL VARIANCE?   TYPE Y OR N...",
    .write_report_header = write_projection_header};

// Differs from the projection in more than the removal of size: the notes are worded differently,
// the prompt has two blanks before TYPE instead of three, and the header is the bare title with no
// method lines.
constexpr Method kDeflation{
    .size_removal = SizeRemoval::deflation,
    .scores = {.confirmation_spacer = 2,
               .notes = {" ALSO NOTE: ALL COMPONENT SCORES ARE WRITTEN TO THE FILE",
                         " INCLUDING ZEROES FOR OMITTED COMPONENTS.",
                         " -- USE SCORECUT.EXE TO EXTRACT THE RELEVANT COMPONENTS."}},
    .scaling_prompt = " AND THE RESIDUAL VARIANCE?  TYPE Y OR N...",
    .write_report_header = report_title};

}  // namespace

// A view of the array above, which has static storage, so the span stays valid for the whole run.
const std::span<const std::string_view> kProjectionSourceLines{kSourceLines};

// Refers to a constant that is never copied or destroyed during the run, so callers may keep the
// reference.
const Method& shapepc_method() {
  return kProjection;
}

const Method& gencomp_method() {
  return kDeflation;
}

}  // namespace analysis
