// The HTML page: a title, the eigenvalue table and every figure inline with its caption, in one
// file that needs nothing else to open.
#include "sizepca/plot/page.hpp"

#include "sizepca/plot/plot_text.hpp"

namespace plot {
namespace {

// The page fetches nothing and runs nothing: its policy lets the browser use only the style in
// the page itself, whatever a figure might hold.
constexpr const char* kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'">
<meta name="viewport" content="width=device-width, initial-scale=1">
)";

// Closes the head that kHead opens, so anything meant for the head has to be written between the
// two. The classes summary, note, number, marked and files are set by the functions below; a class
// renamed here must be renamed there.
constexpr const char* kStyle = R"(<style>
body { margin: 0; background: #f6f7f9; color: #1d2530;
       font: 16px/1.5 "DejaVu Sans", "Segoe UI", Helvetica, Arial, sans-serif; }
main { max-width: 860px; margin: 0 auto; padding: 24px 28px 40px; background: #ffffff; }
h1 { font-size: 1.6em; margin: 0.2em 0 0.3em; }
h2 { font-size: 1.2em; margin: 1.6em 0 0.4em; border-bottom: 1px solid #d8dde3; }
p.summary { margin: 0 0 0.6em; color: #3b4654; }
p.note { background: #fff6e0; border-left: 4px solid #e69f00; padding: 6px 10px; }
table { border-collapse: collapse; margin: 0.4em 0; }
th, td { padding: 3px 10px; border-bottom: 1px solid #e3e6ea; white-space: nowrap; }
th { text-align: left; background: #eef1f4; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
tr.marked td { background: #fff6e0; }
figure { margin: 0.6em 0 0; }
figure svg { display: block; width: 100%; height: auto; }
figcaption { font-size: 0.92em; color: #3b4654; margin-top: 0.3em; }
p.files { font-size: 0.85em; color: #5b6673; margin: 0.2em 0 0; }
footer { margin-top: 2em; font-size: 0.85em; color: #5b6673; }
</style>
</head>
)";

std::string method_description(Method method) {
  return method == Method::shapepc ? "size-vector projection" : "general components";
}

// Returns plain text with the file name unescaped, because page_start_text escapes the whole
// title. Escaping here as well would show entities to the reader.
std::string title_text(const PlotData& data) {
  return "Size-constrained principal components of " + data.data_file;
}

// Returns finished HTML, unlike title_text: page_start_text inserts it as it is, so the report's
// name must be escaped here.
std::string summary(const PlotData& data) {
  return "<p class=\"summary\">" + std::string(sizepca::method_name(data.method)) + " (" +
         method_description(data.method) + "): " + std::to_string(data.rows) + " specimens (R), " +
         std::to_string(data.columns) + " variables (C), " + std::to_string(data.components) +
         " components extracted (K). Report: " + html_escaped(data.report_file) + ".</p>\n";
}

// What the table says of a component's root: empty for a sound one.
std::string root_note(const PlotData& data, int k) {
  // k counts from 1. The size checks let either list be shorter than the number of components, or
  // empty; a component past its end counts as sound. One with both flags reads "* not positive; +
  // found again".
  const auto at = static_cast<std::size_t>(k - 1);
  std::string note;
  if (at < data.not_positive.size() && data.not_positive[at]) {
    note = "* not positive";
  }
  if (at < data.found_again.size() && data.found_again[at]) {
    if (!note.empty()) note += "; ";
    note += "+ found again";
  }
  return note;
}

std::string eigenvalue_table(const PlotData& data) {
  bool marked = false;
  // A first pass over all components, because the header row, written before any data, must
  // already know whether there is a Root column.
  for (int k = 1; k <= data.components; ++k) marked = marked || !root_note(data, k).empty();
  std::string html =
      "<h2>Eigenvalues</h2>\n<table>\n<thead><tr><th>Component</th><th>Role</th>"
      "<th>Eigenvalue</th><th>% of variance</th><th>Cumulative %</th>";
  html += marked ? "<th>Root</th></tr></thead>\n<tbody>\n" : "</tr></thead>\n<tbody>\n";
  for (int k = 1; k <= data.components; ++k) {
    // The eigenvalues, percents and cumulative values are read without a check, so each list needs
    // data.components entries.
    const auto at = static_cast<std::size_t>(k - 1);
    const std::string note = root_note(data, k);
    html += std::string(note.empty() ? "<tr>" : "<tr class=\"marked\">") + "<td>PC" +
            std::to_string(k) + "</td><td>" + html_escaped(component_role(data.method, k)) +
            "</td><td class=\"number\">" + number_text(data.eigenvalues[at]) +
            "</td><td class=\"number\">" + number_text(data.percents[at]) +
            "</td><td class=\"number\">" + number_text(data.cumulative[at]) + "</td>";
    // Once one root is marked, every row gets this cell, empty for a sound root, to keep the rows
    // as wide as the header.
    if (marked) html += "<td>" + html_escaped(note) + "</td>";
    html += "</tr>\n";
  }
  html += "</tbody>\n</table>\n";
  // Explains the * and + signs of root_note, so it appears only when a row uses one.
  if (marked) {
    html +=
        "<p class=\"summary\">* The root was reported as 1E-08: it was not positive. + The root "
        "repeated an earlier one and was found again orthogonal to the earlier roots. Such "
        "components are left out of the default score scatters.</p>\n";
  }
  return html;
}

// The report's NOTE lines, as the run printed them.
std::string report_notes(const PlotData& data) {
  // Without notes the heading is left out too.
  if (data.notes.empty()) return "";
  std::string html = "<h2>Notes of the run</h2>\n";
  for (const std::string& note : data.notes) {
    html += "<p class=\"note\"><code>" + html_escaped(note) + "</code></p>\n";
  }
  return html;
}

// Starts every kind of page. The title and notes arrive as plain text and are escaped here; the
// summary and table arrive as HTML and go in unchanged, so their makers must escape what they
// insert. The body and main elements stay open for the figures until page_end closes them.
std::string page_start_text(const std::string& title, const std::string& summary,
                            const std::vector<std::string>& notes, const std::string& table) {
  std::string html = kHead;
  // Goes between kHead and kStyle, the only place where the head is still open.
  html += "<title>" + html_escaped(title) + "</title>\n";
  html += kStyle;
  html += "<body>\n<main>\n<h1>" + html_escaped(title) + "</h1>\n";
  html += summary;
  for (const std::string& note : notes)
    html += "<p class=\"note\">" + html_escaped(note) + "</p>\n";
  html += table;
  return html;
}

}  // namespace

// Leaves the figure element open for the picture; figure_bottom must follow to close it. The name
// serves as the heading's id, so it must be unique on the page for links to reach the right
// figure.
std::string figure_top(const Figure& figure) {
  return "<h2 id=\"" + html_escaped(figure.name) + "\">" + html_escaped(figure.heading) +
         "</h2>\n<figure>\n";
}

// The caller supplies the running number, which is printed as given. With no files the whole
// paragraph goes, including the advice on drawing the figure again.
std::string figure_bottom(const Figure& figure, int number, const std::vector<std::string>& files) {
  std::string html = "\n<figcaption>Figure " + std::to_string(number) + ". " +
                     html_escaped(figure.caption) + "</figcaption>\n</figure>\n";
  if (!files.empty()) {
    html += "<p class=\"files\">Beside this page:";
    for (std::size_t f = 0; f < files.size(); ++f) {
      html += (f == 0 ? " " : ", ") + std::string("<code>") + html_escaped(files[f]) + "</code>";
    }
    // The script's name is built from figure.name and not taken from files, so the script must be
    // saved under that name.
    html += " (run <code>gnuplot " + html_escaped(figure.name) +
            ".gp</code> in this folder to draw it again).</p>\n";
  }
  return html;
}

// Closes what page_start_text left open, so it comes last, after the final figure_bottom.
std::string page_end() {
  return "<footer>Drawn with gnuplot by <code>sizepca plot</code>.</footer>\n</main>\n</body>\n"
         "</html>\n";
}

std::string angles_page_start(const Angles& angles) {
  // The file names stay unescaped here, as page_start_text escapes the title, but are escaped in
  // the summary below, which it does not touch.
  const std::string title =
      "Angles between the eigenvectors of " + angles.first_file + " and " + angles.second_file;
  const std::string summary =
      "<p class=\"summary\">VUZEDI: " + std::to_string(angles.rows) + " eigenvectors of " +
      html_escaped(angles.first_file) + " against " + std::to_string(angles.columns) + " of " +
      html_escaped(angles.second_file) + ". Listing: " + html_escaped(angles.listing) + ".</p>\n";
  return page_start_text(title, summary, {}, "");
}

// Two kinds of notes meet here: those passed in come right after the summary, while data.notes get
// a heading of their own ahead of the eigenvalue table.
std::string page_start(const PlotData& data, const std::vector<std::string>& notes) {
  return page_start_text(title_text(data), summary(data), notes,
                         report_notes(data) + eigenvalue_table(data));
}

// The title is plain text, but the summary must already be escaped HTML.
std::string figures_page_start(const std::string& title, const std::string& summary) {
  return page_start_text(title, summary, {}, "");
}

}  // namespace plot
