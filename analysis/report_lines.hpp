// The report's vocabulary: the headings and lines that the analysis writes to the report and that
// the companion reads back from it, in one place so that writer and reader cannot drift apart.
#pragma once

#include <string_view>

namespace analysis::report_lines {

inline constexpr std::string_view kTitle = "PRINCIPAL COMPONENT ANALYSIS: SIZE-CONSTRAINED METHOD";

// "DATA WERE READ FROM FILE: <name> AS <R> ROWS", then "AND <C> COLUMNS.".
inline constexpr std::string_view kDataLine = "DATA WERE READ FROM FILE: ";
inline constexpr std::string_view kDataAs = " AS ";
inline constexpr std::string_view kRowsEnd = " ROWS";
inline constexpr std::string_view kColumnsLine = "AND ";
inline constexpr std::string_view kColumnsEnd = " COLUMNS.";

inline constexpr std::string_view kResults = "PRINCIPAL COMPONENT ANALYSIS RESULTS:";

// "EIGENVALUE <j> = <E> OR <P>  %", then "CUMULATIVE % = <CP>" two lines below.
inline constexpr std::string_view kEigenvalue = "EIGENVALUE ";
inline constexpr std::string_view kEigenvalueIs = " = ";
inline constexpr std::string_view kEigenvalueOr = " OR ";
inline constexpr std::string_view kPercentEnd = "  %";
inline constexpr std::string_view kCumulative = "CUMULATIVE % = ";

// A component's table heading: "EIGENVECTOR <j>   COMPONENT     % OF TOTAL".
inline constexpr std::string_view kTable = "EIGENVECTOR ";
inline constexpr std::string_view kTableComponent = "   COMPONENT   ";
inline constexpr std::string_view kTableShare = "  % OF TOTAL";

inline constexpr std::string_view kScores = "COMPONENT SCORES:";
// When K is less than C: "ALSO NOTE: ", then "  THAT ONLY <K> DIMENSIONS/COMPONENTS WERE
// SELECTED.".
inline constexpr std::string_view kAlsoNote = "ALSO NOTE: ";
inline constexpr std::string_view kOnly = "  THAT ONLY ";
inline constexpr std::string_view kSelected = " DIMENSIONS/COMPONENTS WERE SELECTED.";
// The confirmations of the files written, each followed by the name as typed.
inline constexpr std::string_view kMatrixFile = "THE MATRIX HAS BEEN WRITTEN TO THE FILE: ";
inline constexpr std::string_view kScoresFile =
    "THE COMPONENT SCORES HAVE BEEN WRITTEN TO THE FILE: ";
inline constexpr std::string_view kSizeFreeFile =
    "THE SIZE-FREE DATA HAVE BEEN WRITTEN TO THE FILE: ";

// How a root was found, when not by the single-precision iteration alone: "ROOT k <line>", or
// for the roots found at once "ROOTS k TO L <line>" (numbers in the free number format).
inline constexpr std::string_view kRoot = "ROOT ";
inline constexpr std::string_view kRoots = "ROOTS ";
inline constexpr std::string_view kRootsTo = "TO ";
inline constexpr std::string_view kRefined =
    "REFINED IN DOUBLE PRECISION AFTER THE ITERATION STALLED";
inline constexpr std::string_view kFoundAgain = "FOUND AGAIN ORTHOGONAL TO THE EARLIER ROOTS";
inline constexpr std::string_view kFoundDirectly =
    "FOUND DIRECTLY: THE ITERATION DOES NOT CONVERGE";

// An eigenvalue that is not positive is reported as this value.
inline constexpr float kNotPositiveEigenvalue = 1.0E-8f;

// The notes on what the data file held, written after it has been read: each starts with
// kNote, and their pieces are joined with numbers in the free number format.
inline constexpr std::string_view kNote = "NOTE: ";
inline constexpr std::string_view kNoNumberFields =
    " FIELDS OF THE DATA FILE HOLD NO NUMBER AND WERE READ AS 0";
inline constexpr std::string_view kOnlyFirst = "NOTE: ONLY THE FIRST ";
inline constexpr std::string_view kOnlyFirstEnd = " NUMBERS (R x C) OF THE DATA FILE WERE READ";
inline constexpr std::string_view kEachLine = "NOTE: EACH LINE OF THE DATA FILE HOLDS ";
inline constexpr std::string_view kButCIs = " NUMBERS, BUT C IS ";
inline constexpr std::string_view kWith = "NOTE: WITH ";
inline constexpr std::string_view kAtMost = " SPECIMENS THE MATRIX HAS AT MOST ";
inline constexpr std::string_view kNonZeroRoots = " NON-ZERO ROOTS";

}  // namespace analysis::report_lines
