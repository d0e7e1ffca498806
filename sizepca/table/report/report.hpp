// Reading the report file (or the printer file) of a SHAPEPC or GENCOMP run: the method, the
// data file, R, C and K, and the results as printed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sizepca {

enum class Method { shapepc, gencomp };

// "SHAPEPC" or "GENCOMP".
std::string_view method_name(Method method);

// One component's eigenvalue line and the cumulative line under it, as printed (the texts
// without their blanks) and as the floats they denote, and how the run says its root was found.
struct EigenvalueLine {
  int component = 0;
  float eigenvalue = 0;
  float percent = 0;
  float cumulative = 0;
  std::string eigenvalue_text;
  std::string percent_text;
  std::string cumulative_text;
  bool refined = false;       // "ROOT k REFINED IN DOUBLE PRECISION AFTER THE ITERATION STALLED"
  bool found_again = false;   // "ROOT k FOUND AGAIN ORTHOGONAL TO THE EARLIER ROOTS"
  bool direct = false;        // among "ROOTS k TO L FOUND DIRECTLY: ..."
  bool not_positive = false;  // reported as 1E-08: the root was zero or negative
};

// One component's table: for every variable its eigenvector element, loading and share of the
// total variance, as printed with six decimals.
struct ComponentTable {
  std::vector<float> eigenvector;
  std::vector<float> loadings;
  std::vector<float> shares;
};

struct Report {
  Method method = Method::shapepc;
  std::string data_file;  // as typed in the run
  int rows = 0;           // R
  int columns = 0;        // C
  int components = 0;     // K
  // Components 1 to K.
  std::vector<EigenvalueLine> eigenvalues;
  // The tables of components 1, 2, ... as far as the report prints them (a "Q" at a pause
  // stops them); at most K.
  std::vector<ComponentTable> tables;
  // The notes on what the data file held ("NOTE: ..." after the data file line), as written.
  std::vector<std::string> notes;
  // The files the run says it wrote, as typed.
  std::optional<std::string> correlations_file;
  std::optional<std::string> scores_file;
  std::optional<std::string> sizefree_file;
};

// Reads `file`. A file that is not such a report, or one whose run stopped before its results,
// is a DataError that says so.
Report read_report(const std::filesystem::path& file);

// The same for a report's text; `name` is used in messages.
Report parse_report(std::string_view text, std::string_view name);

// How a root was found, as the words "refined", "found again", "direct" and "not positive" that
// apply, in this order, joined by ";"; empty for a root found by the iteration alone.
std::string root_notes(const EigenvalueLine& line);

// A DataError naming the first component of 1 to K without a table, unless all have one.
void require_tables(const Report& report, std::string_view name);

}  // namespace sizepca
