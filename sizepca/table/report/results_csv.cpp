// The results of a run as CSV tables (header line, RFC 4180 quoting, LF line ends), and its
// eigenvectors in the layout VUZEDI reads.
#include "sizepca/table/report/results_csv.hpp"

#include "sizepca/table/csv/csv_writer.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/import/data_file.hpp"

namespace sizepca {

namespace {
// Turns a run's values into CSV text, and its eigenvectors into plain data rows. The specimen
// table goes out through a sink, header first, while the other tables are built whole in a string
// and returned. Names, labels and notes pass through append_csv_cell for quoting; numbers go
// through the float and row helpers. Code that reads report.tables indexes it up to K, so the
// caller must have made sure (require_tables) that K tables are there.
void append_header(std::string& text, std::string_view first,
                   const std::vector<std::string>& names) {
  text += first;
  for (const std::string& name : names) {
    text += ',';
    append_csv_cell(text, name);
  }
  text += '\n';
}
}  // namespace

void write_specimen_table(const std::vector<float>& values, std::size_t rows, std::size_t stride,
                          const std::vector<std::string>& columns,
                          const std::vector<Specimen>& specimens, const TextSink& write,
                          const std::vector<std::string>& factor_names) {
  std::vector<std::string> names = factor_names;
  names.insert(names.end(), columns.begin(), columns.end());
  std::string header;
  append_header(header, "row,label,group", names);
  // The header reaches the sink before write_rows starts, so it is written even when `rows` is 0.
  write(header);
  const std::size_t count = columns.size();
  write_rows(
      rows, count,
      [&](std::size_t i, std::string& text) {
        text += std::to_string(i + 1);
        text += ',';
        // Only the cell text depends on specimens; the commas are written regardless, keeping
        // values under their headers. Without specimens and factors the first row starts "1,,,".
        if (!specimens.empty()) append_csv_cell(text, specimens[i].label);
        text += ',';
        if (!specimens.empty()) append_csv_cell(text, specimens[i].group);
        text += ',';
        for (std::size_t f = 0; f < factor_names.size(); ++f) {
          // A specimen may hold fewer factors than there are names; the cells it lacks stay empty.
          if (!specimens.empty() && f < specimens[i].factors.size()) {
            append_csv_cell(text, specimens[i].factors[f]);
          }
          text += ',';
        }
        // `stride` is the distance between rows and `count` the values taken from each: with
        // stride 5 and count 2, the row at i = 2 prints values[10] and values[11] and skips the
        // next three.
        append_row(text, values.data() + i * stride, count, ',', "\n");
      },
      write);
}

std::vector<std::string> component_names(std::size_t count) {
  std::vector<std::string> names;
  for (std::size_t k = 1; k <= count; ++k) names.push_back(concat({"PC", std::to_string(k)}));
  return names;
}

std::string correlations_csv(const std::vector<float>& values,
                             const std::vector<std::string>& names) {
  std::string text;
  append_header(text, "variable", names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    append_csv_cell(text, names[i]);
    for (std::size_t j = 0; j < names.size(); ++j) {
      text += ',';
      // Row-major with names.size() as the width, so `values` must hold its square: with 3 names,
      // i = 1 and j = 2 read values[5].
      append_float(text, values[i * names.size() + j]);
    }
    text += '\n';
  }
  return text;
}

std::string eigenvalues_csv(const Report& report, bool notes) {
  std::string text = notes ? "component,eigenvalue,percent,cumulative,note\n"
                           : "component,eigenvalue,percent,cumulative\n";
  for (const EigenvalueLine& line : report.eigenvalues) {
    text += std::to_string(line.component);
    for (float value : {line.eigenvalue, line.percent, line.cumulative}) {
      text += ',';
      append_float(text, value);
    }
    if (notes) {
      text += ',';
      // A root found by the iteration alone gets an empty cell, but its comma is still there, so
      // each line has five columns.
      append_csv_cell(text, root_notes(line));
    }
    text += '\n';
  }
  return text;
}

std::string components_csv(const Report& report, const std::vector<std::string>& names,
                           bool loadings) {
  std::string text;
  append_header(text, "variable", component_names(static_cast<std::size_t>(report.components)));
  for (std::size_t i = 0; i < names.size(); ++i) {
    append_csv_cell(text, names[i]);
    for (std::size_t k = 0; k < static_cast<std::size_t>(report.components); ++k) {
      // The report stores values by component and the CSV has a line per variable, so the inner
      // loop steps through the tables at a fixed i.
      const ComponentTable& table = report.tables[k];
      text += ',';
      append_float(text, loadings ? table.loadings[i] : table.eigenvector[i]);
    }
    text += '\n';
  }
  return text;
}

std::string eigenvector_matrix(const Report& report) {
  std::string text;
  for (std::size_t k = 0; k < static_cast<std::size_t>(report.components); ++k) {
    const std::vector<float>& vector = report.tables[k].eigenvector;
    // Here a component is a line, the transpose of components_csv, with no header or names.
    append_data_row(text, vector.data(), vector.size());
  }
  return text;
}

}  // namespace sizepca
