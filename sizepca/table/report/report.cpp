// Reading the report file (or the printer file) of a SHAPEPC or GENCOMP run: the method, the
// data file, R, C and K, and the results as printed.
#include "sizepca/table/report/report.hpp"

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/report_lines.hpp"
#include "numeric/limits.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/files/input_file.hpp"
#include "textio/number_text.hpp"

namespace sizepca {

namespace {

using namespace analysis::report_lines;
constexpr int kMaxCount = numeric::kMostPerDimension;

constexpr std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The sign that ends an eigenvalue line, its blanks aside.
constexpr std::string_view kPercentSign = trim(kPercentEnd);

bool is_blank_line(std::string_view line) {
  return trim(line).empty();
}

// The report's lines without their line ends (CR LF as written, LF or CR alone accepted).
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    const std::size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
  return lines;
}

// Reads the report's lines from the first line of a section on; `name` and the line number
// go into every message.
class ReportParser {
 public:
  ReportParser(std::string_view text, std::string_view name)
      : lines_(split_lines(text)), name_(name) {}

  Report parse() {
    const std::size_t title = find_line(0, kTitle, true);
    if (title == npos) not_a_report("its title line is missing");
    const std::size_t data = find_line(title, kDataLine, false);
    if (data == npos) {
      not_a_report(concat({"the line \"", trim(kDataLine), "\" is missing"}));
    }
    report_.method = method_from_header(title, data);
    const std::size_t columns_line = read_data_line(data);
    read_columns_line(columns_line);

    const std::size_t results = find_line(columns_line, kResults, true);
    if (results == npos) {
      fail(name_ + ": the run stopped before its results: the report has no eigenvalues");
    }
    report_.components = read_component_count(results);
    read_results(results);
    read_root_lines(columns_line, results);
    read_notes(columns_line, results);
    read_file_names();
    return std::move(report_);
  }

 private:
  static constexpr std::size_t npos = std::string_view::npos;

  [[noreturn]] void not_a_report(std::string_view why) const {
    fail(concat({name_, ": not a report of SHAPEPC or GENCOMP: ", why}));
  }
  [[noreturn]] void bad_line(std::size_t index, std::string_view what) const {
    fail(concat({name_, ":", std::to_string(index + 1), ": ", what}));
  }

  std::size_t find_line(std::size_t from, std::string_view text, bool whole) const {
    for (std::size_t i = from; i < lines_.size(); ++i) {
      if (whole ? trim(lines_[i]) == text : lines_[i].starts_with(text)) return i;
    }
    return npos;
  }

  // SHAPEPC's header names its sources between the title and the data line; GENCOMP's has only
  // spacer lines there.
  Method method_from_header(std::size_t title, std::size_t data) const {
    for (std::size_t i = title + 2; i < data; ++i) {
      if (!is_blank_line(lines_[i])) return Method::shapepc;
    }
    return Method::gencomp;
  }

  float number(std::string_view text, std::size_t index, std::string_view what) const {
    const textio::TypedNumber parsed = textio::parse_typed_number(trim(text));
    if (parsed.status != textio::NumberStatus::ok || trim(text).empty()) {
      bad_line(index, concat({"unreadable ", what, " \"", trim(text), "\""}));
    }
    return parsed.value;
  }

  int count(std::string_view text, std::size_t index, std::string_view what, int low,
            int high) const {
    const float value = number(text, index, what);
    if (value != std::floor(value) || value < static_cast<float>(low) ||
        value > static_cast<float>(high)) {
      bad_line(index, concat({what, " ", trim(text), " is not a whole number from ",
                              std::to_string(low), " to ", std::to_string(high)}));
    }
    return static_cast<int>(value);
  }

  // "DATA WERE READ FROM FILE: NAME AS R ROWS". A printer file breaks a long line after its 80th
  // character and moves an item that does not fit to a new line, so the pieces are joined up to
  // the one that ends in " ROWS" and is followed by the columns line.
  std::size_t read_data_line(std::size_t data) {
    std::string joined;
    for (std::size_t i = data; i < lines_.size(); ++i) {
      joined += lines_[i];
      if (!joined.ends_with(kRowsEnd) || i + 1 >= lines_.size() ||
          !lines_[i + 1].starts_with(kColumnsLine)) {
        continue;
      }
      const std::string_view rest = std::string_view(joined).substr(kDataLine.size());
      const std::size_t as = rest.rfind(kDataAs);
      if (as == npos) bad_line(data, "unreadable data file line");
      report_.data_file = std::string(rest.substr(0, as));
      const std::size_t rows_at = as + kDataAs.size();
      const std::string_view rows = rest.substr(rows_at, rest.size() - rows_at - kRowsEnd.size());
      report_.rows = count(rows, data, "R", 1, kMaxCount);
      return i + 1;
    }
    bad_line(data, concat({"the data file line has no \"", kRowsEnd, "\" and \"", kColumnsLine,
                           "...", kColumnsEnd, "\""}));
  }

  void read_columns_line(std::size_t index) {
    std::string_view line = trim(lines_[index]);
    // The start and the end must not overlap ("AND COLUMNS.").
    if (!line.ends_with(kColumnsEnd) || line.size() < kColumnsLine.size() + kColumnsEnd.size()) {
      bad_line(index, "unreadable columns line");
    }
    line.remove_prefix(kColumnsLine.size());
    line.remove_suffix(kColumnsEnd.size());
    report_.columns = count(line, index, "C", 1, kMaxCount);
  }

  // K is C unless the report notes that only K components were selected.
  int read_component_count(std::size_t results) const {
    for (std::size_t i = results; i + 1 < lines_.size(); ++i) {
      if (lines_[i].starts_with(kEigenvalue)) break;
      if (lines_[i] != kAlsoNote || !lines_[i + 1].starts_with(kOnly)) continue;
      std::string_view line = lines_[i + 1];
      if (!line.ends_with(kSelected)) bad_line(i + 1, "unreadable component count line");
      line.remove_prefix(kOnly.size());
      line.remove_suffix(kSelected.size());
      return count(line, i + 1, "K", 1, report_.columns);
    }
    return report_.columns;
  }

  void read_results(std::size_t results) {
    for (std::size_t i = results; i < lines_.size(); ++i) {
      const std::string_view line = lines_[i];
      if (trim(line) == kScores) break;
      if (line.starts_with(kEigenvalue)) read_eigenvalue(i);
      if (line.starts_with(kTable)) read_table(i);
    }
    if (report_.eigenvalues.size() < static_cast<std::size_t>(report_.components)) {
      fail(name_ + ": the report ends before the eigenvalue of component " +
           std::to_string(report_.eigenvalues.size() + 1) +
           " (K = " + std::to_string(report_.components) + ")");
    }
  }

  // "EIGENVALUE  j  =  E  OR  P   %", "----------", "CUMULATIVE % =  CP ".
  void read_eigenvalue(std::size_t index) {
    std::string_view line = lines_[index].substr(kEigenvalue.size());
    const std::size_t equals = line.find(kEigenvalueIs);
    const std::size_t or_at = line.find(kEigenvalueOr);
    if (equals == npos || or_at == npos || or_at < equals || !trim(line).ends_with(kPercentSign)) {
      bad_line(index, "unreadable eigenvalue line");
    }
    const int j = count(line.substr(0, equals), index, "component number", 1, report_.columns);
    if (j != last_eigenvalue_ + 1) {
      bad_line(index, concat({"eigenvalue of component ", std::to_string(j), " out of order"}));
    }
    last_eigenvalue_ = j;
    if (j > report_.components) return;
    EigenvalueLine entry;
    entry.component = j;
    const std::size_t value_at = equals + kEigenvalueIs.size();
    entry.eigenvalue_text = trim(line.substr(value_at, or_at - value_at));
    std::string_view percent = trim(line.substr(or_at + kEigenvalueOr.size()));
    percent.remove_suffix(kPercentSign.size());
    entry.percent_text = trim(percent);
    entry.eigenvalue = number(entry.eigenvalue_text, index, "eigenvalue");
    entry.percent = number(entry.percent_text, index, "percentage");
    if (index + 2 >= lines_.size() || !lines_[index + 2].starts_with(kCumulative)) {
      bad_line(index, "eigenvalue line without its cumulative percentage");
    }
    entry.cumulative_text = trim(lines_[index + 2].substr(kCumulative.size()));
    entry.cumulative = number(entry.cumulative_text, index + 2, "cumulative percentage");
    report_.eigenvalues.push_back(std::move(entry));
  }

  // The heading "EIGENVECTOR  j    COMPONENT     % OF TOTAL", two more heading lines, then one
  // row per variable: element, loading and share, each through "##.######" (or its "%" form).
  void read_table(std::size_t index) {
    const std::string_view line = lines_[index].substr(kTable.size());
    const std::size_t component = line.find(trim(kTableComponent));
    if (component == npos) bad_line(index, "unreadable eigenvector table heading");
    const int j = count(line.substr(0, component), index, "component number", 1, report_.columns);
    if (j > report_.components || j != static_cast<int>(report_.tables.size()) + 1) return;
    ComponentTable table;
    const auto c = static_cast<std::size_t>(report_.columns);
    for (std::size_t row = 0; row < c; ++row) {
      const std::size_t at = index + 3 + row;
      if (at >= lines_.size()) bad_line(index, "eigenvector table ends early");
      const std::vector<std::string_view> fields = table_fields(lines_[at]);
      if (fields.size() != 3) bad_line(at, "unreadable eigenvector table row");
      table.eigenvector.push_back(number(fields[0], at, "eigenvector element"));
      table.loadings.push_back(number(fields[1], at, "loading"));
      table.shares.push_back(number(fields[2], at, "share of variance"));
    }
    report_.tables.push_back(std::move(table));
  }

  // The fields of a table row; a value too wide for its template is printed with a leading
  // "%", in the exponent form with a blank after it.
  static std::vector<std::string_view> table_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    bool join = false;
    for (;;) {
      line = trim(line);
      if (line.empty()) break;
      const std::size_t end = std::min(line.find(' '), line.size());
      std::string_view field = line.substr(0, end);
      line.remove_prefix(end);
      if (join) {
        join = false;
        fields.push_back(field);
        continue;
      }
      if (field == "%") {
        join = true;
        continue;
      }
      if (field.starts_with('%')) field.remove_prefix(1);
      fields.push_back(field);
    }
    return fields;
  }

  // The lines that say how roots were found, written during the eigenanalysis, before the
  // results: "ROOT k <how>" and "ROOTS k TO L <how>".
  void read_root_lines(std::size_t from, std::size_t results) {
    for (std::size_t i = from; i < results; ++i) {
      const std::string_view line = trim(lines_[i]);
      if (line.starts_with(kRoots)) {
        if (!line.ends_with(kFoundDirectly)) continue;
        std::string_view range = line.substr(kRoots.size());
        range.remove_suffix(kFoundDirectly.size());
        const std::size_t to = range.find(kRootsTo);
        if (to == npos) bad_line(i, "unreadable line of roots found directly");
        const int first = count(range.substr(0, to), i, "root number", 1, report_.columns);
        const int last =
            count(range.substr(to + kRootsTo.size()), i, "root number", first, report_.columns);
        for (int k = first; k <= last; ++k) mark_root(k, &EigenvalueLine::direct);
      } else if (line.starts_with(kRoot)) {
        for (const auto& [how, flag] : {std::pair{kRefined, &EigenvalueLine::refined},
                                        std::pair{kFoundAgain, &EigenvalueLine::found_again}}) {
          if (!line.ends_with(how)) continue;
          std::string_view k = line.substr(kRoot.size());
          k.remove_suffix(how.size());
          mark_root(count(k, i, "root number", 1, report_.columns), flag);
        }
      }
    }
    for (EigenvalueLine& entry : report_.eigenvalues) {
      entry.not_positive = entry.eigenvalue == kNotPositiveEigenvalue;
    }
  }

  void mark_root(int k, bool EigenvalueLine::*flag) {
    if (k <= static_cast<int>(report_.eigenvalues.size())) report_.eigenvalues[k - 1].*flag = true;
  }

  // The notes on the data file, between its line and the results.
  void read_notes(std::size_t from, std::size_t results) {
    for (std::size_t i = from; i < results; ++i) {
      if (lines_[i].starts_with(kNote)) report_.notes.emplace_back(trim(lines_[i]));
    }
  }

  // The name after a confirmation's colon; on a printer a long name moves to the next line.
  std::optional<std::string> file_after(std::string_view prefix) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (!lines_[i].starts_with(trim(prefix))) continue;
      const std::string_view rest = trim(lines_[i].substr(trim(prefix).size()));
      if (!rest.empty()) return std::string(rest);
      if (i + 1 < lines_.size()) return std::string(trim(lines_[i + 1]));
    }
    return std::nullopt;
  }

  void read_file_names() {
    report_.correlations_file = file_after(kMatrixFile);
    report_.scores_file = file_after(kScoresFile);
    report_.sizefree_file = file_after(kSizeFreeFile);
  }

  std::vector<std::string_view> lines_;
  std::string name_;
  Report report_;
  int last_eigenvalue_ = 0;
};

// A report's lines as read, without the listing of the scores: it can be as large as the scores
// file and holds nothing the parser reads. Once the results have begun, the lines after the
// scores heading are left out, but for the confirmations of the files written and the line
// after each (a printer moves a long name there). The lines kept end in LF.
class ReportLines {
 public:
  void take(std::string_view line) {
    if (!listing_) {
      keep(line);
      const std::string_view text = trim(line);
      if (text == kResults) results_ = true;
      if (results_ && text == kScores) listing_ = true;
      return;
    }
    const bool after_confirmation = keep_next_;
    keep_next_ = false;
    for (const std::string_view prefix : {kMatrixFile, kScoresFile, kSizeFreeFile}) {
      if (line.starts_with(trim(prefix))) keep_next_ = true;
    }
    if (keep_next_ || after_confirmation) keep(line);
  }
  std::string& text() { return kept_; }

 private:
  void keep(std::string_view line) {
    kept_ += line;
    kept_ += '\n';
  }

  std::string kept_;
  bool results_ = false;
  bool listing_ = false;
  bool keep_next_ = false;
};

// Reads `file` in blocks, line by line (CR LF, LF or CR), into `lines`.
void read_lines(const std::filesystem::path& file, ReportLines& lines) {
  constexpr std::size_t kBlock = 1 << 20;
  InputFile input(file);
  // Left unfilled: a report is often far smaller than a block, and only what is read is touched.
  const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kBlock);
  const std::span<char> block(buffer.get(), kBlock);
  std::string partial;  // a line that runs on into the next block
  bool after_cr = false;
  try {
    for (;;) {
      const std::size_t n = input.read(block.data(), block.size());
      if (n == 0) break;
      std::string_view text(block.data(), n);
      if (after_cr && text.front() == '\n') text.remove_prefix(1);
      after_cr = false;
      for (;;) {
        const std::size_t end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) {
          partial += text;
          break;
        }
        if (partial.empty()) {
          lines.take(text.substr(0, end));
        } else {
          partial += text.substr(0, end);
          lines.take(partial);
          partial.clear();
        }
        std::size_t next = end + 1;
        if (text[end] == '\r') {
          if (next < text.size() && text[next] == '\n') {
            ++next;
          } else if (next == text.size()) {
            after_cr = true;
          }
        }
        text.remove_prefix(next);
      }
    }
    if (!partial.empty()) lines.take(partial);
    input.check_unchanged();
  } catch (const DataError&) {
    input.check_unchanged();
    throw;
  }
}

}  // namespace

std::string_view method_name(Method method) {
  return method == Method::shapepc ? "SHAPEPC" : "GENCOMP";
}

Report parse_report(std::string_view text, std::string_view name) {
  return ReportParser(text, name).parse();
}

Report read_report(const std::filesystem::path& file) {
  ReportLines lines;
  read_lines(file, lines);
  return parse_report(lines.text(), file.string());
}

std::string root_notes(const EigenvalueLine& line) {
  std::string words;
  for (const auto& [flag, word] :
       {std::pair{line.refined, "refined"}, std::pair{line.found_again, "found again"},
        std::pair{line.direct, "direct"}, std::pair{line.not_positive, "not positive"}}) {
    if (!flag) continue;
    if (!words.empty()) words += ';';
    words += word;
  }
  return words;
}

void require_tables(const Report& report, std::string_view name) {
  if (report.tables.size() >= static_cast<std::size_t>(report.components)) return;
  fail(concat({name, ": the report has no eigenvector table for component ",
               std::to_string(report.tables.size() + 1),
               ": the run was stopped at a pause; run it again and answer \"C\" at the pauses"}));
}

}  // namespace sizepca
