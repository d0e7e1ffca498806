// `sizepca plot` run as a user runs it on real SHAPEPC and GENCOMP runs of the crabs: the
// figures gnuplot draws, the page that holds them, and the inputs it refuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sizepca/table/report/report.hpp"
#include "tests/sizepca/plot/plot_run.hpp"

namespace plot_testing {
namespace {

// One plot element of gnuplot's SVG: the text of its key entry (empty for an element without
// one) and what it draws.
struct SvgElement {
  // Taken from the first text in the group, so the tests can tell the named specimen groups from
  // the other elements by whether this is empty.
  std::string key;
  std::string body;
};

// gnuplot's SVG puts each element of a plot command in a group <g id="gnuplot_plot_N">, which
// begins with the element's key entry, its text and then its sample, when it has one.
std::vector<SvgElement> plot_elements(const std::string& svg) {
  const std::string start = "<g id=\"gnuplot_plot_";
  std::vector<SvgElement> elements;
  for (std::size_t at = svg.find(start); at != std::string::npos;) {
    // The search starts past the current match, which would otherwise be found again. An element
    // reaches to the start of the next one.
    const std::size_t next = svg.find(start, at + 1);
    // The last element has no next one. There npos goes to substr as the length, which means all
    // that is left, so its body runs to the end of the document.
    const std::string body = svg.substr(at, next == std::string::npos ? next : next - at);
    const std::size_t open = body.find("<text>");
    const std::size_t close = body.find("</text>");
    // The 6 is the length of the opening text tag, so the key is what stands between the two tags.
    elements.push_back(
        {open == std::string::npos ? "" : body.substr(open + 6, close - open - 6), body});
    at = next;
  }
  return elements;
}

// A closed outline of many vertices drawn as one path: an ellipse. gnuplot writes each vertex
// after the first as "Lx,y".
int outlines_in(const SvgElement& element) {
  int outlines = 0;
  for (std::size_t at = element.body.find("<path"); at != std::string::npos;
       at = element.body.find("<path", at + 1)) {
    const std::size_t end = element.body.find("/>", at);
    // Each L is one vertex after the first, so 90 of them mean an outline of at least 91 vertices.
    // Shorter paths are not counted as ellipses.
    if (count_of(element.body.substr(at, end - at), "L") >= 90) ++outlines;
  }
  return outlines;
}

// The axis title as the rules give it: component, role, the report's percentage to two decimals.
std::string axis_title(const sizepca::Report& report, int component, const std::string& role) {
  // The percentage is formatted first because std::to_string on a floating-point value would give
  // six decimals, not two. Components count from 1 and the eigenvalue lines from 0, so PC2 reads
  // the line at index 1.
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.2f",
                report.eigenvalues[static_cast<std::size_t>(component - 1)].percent);
  return "PC" + std::to_string(component) + " (" + role + "): " + percent + " % of variance";
}

TEST(PlotCrabs, ScoreScatterShowsEverySpecimenByGroupWithEllipsesAndTitledAxes) {
  const CrabsRun run;
  const auto result = run.plot_crabs_page();
  ASSERT_EQ(result.status, 0);
  const std::string svg = run.read("crabs-scores-2-3.svg");
  std::vector<std::string> legend;
  int markers = 0;
  int ellipses = 0;
  // Markers are counted only in elements with a key entry, ellipses in all elements, since an
  // outline need not have a key entry of its own.
  for (const SvgElement& element : plot_elements(svg)) {
    if (!element.key.empty()) {
      legend.push_back(element.key);
      // One marker per specimen, and the key's sample of the group's symbol.
      EXPECT_EQ(count_of(element.body, "<use "), 51) << element.key;
      // The key's sample is taken off again: 51 uses are 50 specimens, and four groups of 50 give
      // the 200 expected below.
      markers += count_of(element.body, "<use ") - 1;
    }
    ellipses += outlines_in(element);
  }
  // This compares order as well as names, because the legend was collected in the order in which
  // the elements stand in the SVG.
  EXPECT_EQ(legend, kCrabGroups);
  EXPECT_EQ(markers, 200);
  EXPECT_EQ(ellipses, 4);
  const auto report = sizepca::read_report(run.folder / "run.rep");
  // The angle brackets on both sides make the whole text of the element match, so a title with
  // anything before or after it would not count.
  EXPECT_EQ(count_of(svg, ">" + axis_title(report, 2, "shape 1") + "<"), 1);
  EXPECT_EQ(count_of(svg, ">" + axis_title(report, 3, "shape 2") + "<"), 1);
}

TEST(PlotCrabs, ThePageHoldsTitleTableAndEveryFigureAndFetchesNothing) {
  const CrabsRun run;
  const auto result = run.plot_crabs_page();
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(result.errors, "");
  // Eight figures are one scree plot, two scatters and five loadings plots.
  EXPECT_EQ(result.output,
            "crabs.html: 8 figures, each with its data file and gnuplot script beside the page\n");
  const std::string page = run.read("crabs.html");
  EXPECT_NE(page.find("<h1>Size-constrained principal components of crabs.dat</h1>"),
            std::string::npos);
  EXPECT_NE(page.find("SHAPEPC (size-vector projection): 200 specimens (R), 5 variables (C), 5 "
                      "components extracted (K)."),
            std::string::npos);
  // The eigenvalue table: a row per component, each with the report's figures.
  const auto report = sizepca::read_report(run.folder / "run.rep");
  // Five rows in all, and below one row for each component of the report: together they rule out a
  // missing, a doubled and an extra row.
  EXPECT_EQ(count_of(page, "<tr><td>PC"), 5);
  for (const auto& line : report.eigenvalues) {
    EXPECT_EQ(count_of(page, "<tr><td>PC" + std::to_string(line.component) + "</td>"), 1);
  }
  // Scree, the scatters 1:2 and 2:3, the loadings of the five components: inline, each with a
  // caption and its three files beside the page.
  const std::set<std::string> expected_files = {
      "crabs.html",          "crabs-scree.svg",      "crabs-scree.dat",
      "crabs-scree.gp",      "crabs-scores-1-2.svg", "crabs-scores-1-2.dat",
      "crabs-scores-1-2.gp", "crabs-scores-2-3.svg", "crabs-scores-2-3.dat",
      "crabs-scores-2-3.gp", "crabs-loadings-1.svg", "crabs-loadings-1.dat",
      "crabs-loadings-1.gp", "crabs-loadings-2.svg", "crabs-loadings-2.dat",
      "crabs-loadings-2.gp", "crabs-loadings-3.svg", "crabs-loadings-3.dat",
      "crabs-loadings-3.gp", "crabs-loadings-4.svg", "crabs-loadings-4.dat",
      "crabs-loadings-4.gp", "crabs-loadings-5.svg", "crabs-loadings-5.dat",
      "crabs-loadings-5.gp"};
  // The folder also holds the files of the run itself, such as run.rep, so only names that belong
  // to the page are collected. Comparing whole sets then finds a stray file as well as a missing
  // one. The expected set has 25 names: the page, and three files for each of eight figures.
  std::set<std::string> written;
  for (const std::string& name : run.files_in()) {
    if (name.starts_with("crabs-") || name == "crabs.html") written.insert(name);
  }
  EXPECT_EQ(written, expected_files);
  EXPECT_EQ(count_of(page, "<svg"), 8);
  EXPECT_EQ(count_of(page, "<figcaption>"), 8);
  EXPECT_EQ(count_of(page, "<?xml"), 0);
  // Nothing to fetch or run: no script, no link, no source or address but the SVG namespaces.
  for (const char* part : {"<script", "<link", "src=", "@import", "url(http", "<iframe"}) {
    EXPECT_EQ(count_of(page, part), 0) << part;
  }
  // Addresses are counted, not searched for: the total must equal the number of namespace
  // declarations, so one address of another kind makes the two sides differ.
  EXPECT_EQ(count_of(page, "http:") + count_of(page, "https:"),
            count_of(page, "xmlns=\"http://www.w3.org/2000/svg\"") +
                count_of(page, "xmlns:xlink=\"http://www.w3.org/1999/xlink\""));
  // The figures' ids differ from figure to figure.
  EXPECT_EQ(count_of(page, "id='figure1-gpPt6'"), 1);
  // The number in the prefix is the figure's place on the page, so the last of the eight has 8.
  EXPECT_EQ(count_of(page, "id='figure8-gpPt6'"), 1);
  // Ids must be unique within one page. If two figures kept gpPt6, a reference to it in the second
  // could show the symbol of the first.
  EXPECT_EQ(count_of(page, "id='gpPt6'"), 0);
}

TEST(PlotCrabs, AFigureScriptDrawsItsFigureAgain) {
  const CrabsRun run;
  ASSERT_EQ(run.plot_crabs_page().status, 0);
  const std::string drawn = run.read("crabs-scores-2-3.svg");
  // The figure is removed first, so that a script that draws nothing cannot pass by leaving the
  // old file in place.
  std::filesystem::remove(run.folder / "crabs-scores-2-3.svg");
  // The script is given by its bare name and run in the page's folder, where its data file lies
  // too.
  ASSERT_EQ(run_command({SIZEPCA_GNUPLOT, "crabs-scores-2-3.gp"}, run.folder.path(),
                        std::chrono::seconds(30)),
            0);
  // The two files are compared whole, so any difference in size, font or data between the page's
  // run and the script's own shows up.
  EXPECT_EQ(run.read("crabs-scores-2-3.svg"), drawn);
}

// One run of the program and what its page must then look like. The figure names serve twice: for
// the files expected beside the page and for the number of pictures in it.
struct PageCase {
  std::string name;
  std::string program;
  int components;
  // When true, the tables are stopped at a pause, so the report holds fewer loadings than
  // components.
  bool quit_tables;
  // When false, neither sidecar is passed, and the page falls back to one group and to names such
  // as V2.
  bool sidecars;
  std::vector<std::string> figures;     // the figures' names after "crabs-"
  std::vector<std::string> page_has;    // texts the page holds
  std::vector<std::string> page_lacks;  // texts it must not hold
};

TEST(PlotPage, FiguresFollowMethodKAndSidecars) {
  // With full tables, K components give one scree plot, a scatter for each default pair within K,
  // and K loadings plots. So K = 5 gives 1 + 2 + 5 = 8 figures, K = 2 gives 1 + 1 + 2 = 4 and K =
  // 1 gives 1 + 0 + 1 = 2. The last case has K = 5 but only seven figures, as the loadings of PC5
  // are not in its report.
  const PageCase cases[] = {
      {"GENCOMP names its components general",
       "gencomp",
       5,
       false,
       true,
       {"scree", "scores-1-2", "scores-2-3", "loadings-1", "loadings-2", "loadings-3", "loadings-4",
        "loadings-5"},
       {"GENCOMP (general components)",
        "PC2 (general 1): ", "PC3 (general 2): ", "Loadings on PC2 (general 1)"},
       {"shape 1"}},
      {"K = 2 gives one scatter",
       "shapepc",
       2,
       false,
       true,
       {"scree", "scores-1-2", "loadings-1", "loadings-2"},
       {"2 components extracted (K)", "Scores on PC1 (size) and PC2 (shape 1)"},
       {"Scores on PC2 (shape 1) and PC3"}},
      {"K = 1 gives no scatter and says why",
       "shapepc",
       1,
       false,
       true,
       {"scree", "loadings-1"},
       {"No score scatter: it needs two components, and the report holds 1."},
       {"Scores on"}},
      {"without a specimens sidecar all specimens are one group",
       "shapepc",
       3,
       false,
       false,
       {"scree", "scores-1-2", "scores-2-3", "loadings-1", "loadings-2", "loadings-3"},
       {"<text>all specimens</text>", "Without a specimens table all specimens form one group.",
        ">V2<"},
       {"<text>B M</text>", ">RW<"}},
      {"tables stopped at a pause give the loadings the report holds",
       "shapepc",
       5,
       true,
       true,
       {"scree", "scores-1-2", "scores-2-3", "loadings-1", "loadings-2", "loadings-3",
        "loadings-4"},
       {"No loadings from PC5 on: the report holds no table for them (answer C at the pauses"},
       {"Loadings on PC5"}},
  };
  for (const PageCase& c : cases) {
    // The case's name is added to each failure inside this pass of the loop, where the line number
    // alone would not tell the cases apart.
    SCOPED_TRACE(c.name);
    // Each case gets a run of its own, so files from one case cannot count as written by the next.
    const CrabsRun run(c.program, c.components, c.quit_tables);
    std::vector<std::string> arguments = c.sidecars ? kSidecars : std::vector<std::string>{};
    arguments.insert(arguments.end(), {"-o", "crabs.html"});
    const auto result = run.plot(arguments);
    // A failure here ends the whole test, not just this case, because the checks below need the
    // page to exist.
    ASSERT_EQ(result.status, 0) << result.errors;
    std::set<std::string> expected = {"crabs.html"};
    for (const std::string& figure : c.figures) {
      for (const char* suffix : {".svg", ".dat", ".gp"})
        expected.insert("crabs-" + figure + suffix);
    }
    std::set<std::string> written;
    for (const std::string& name : run.files_in()) {
      if (name.starts_with("crabs-") || name == "crabs.html") written.insert(name);
    }
    // Equality also catches a figure that should not be there, such as a scatter for K = 1.
    EXPECT_EQ(written, expected);
    const std::string page = run.read("crabs.html");
    // Each figure stands on the page once. The cast keeps the comparison between signed numbers.
    EXPECT_EQ(count_of(page, "<svg"), static_cast<int>(c.figures.size()));
    for (const std::string& text : c.page_has)
      EXPECT_NE(page.find(text), std::string::npos) << text;
    // These texts would show that the page had taken the wrong names or drawn a figure the report
    // cannot support.
    for (const std::string& text : c.page_lacks)
      EXPECT_EQ(page.find(text), std::string::npos) << text;
  }
}

TEST(PlotPage, DefaultPageAndOtherFormats) {
  const CrabsRun run("shapepc", 2);
  // No page is named here, so run.rep leads to run.html, and the figure files begin with "run-".
  ASSERT_EQ(run.plot({"--format", "pdf"}).status, 0);
  // The page takes the report's name; the figure files beside it are PDF, the page holds SVG.
  EXPECT_TRUE(run.read("run-scree.pdf").starts_with("%PDF"));
  EXPECT_TRUE(run.read("run-scores-1-2.pdf").starts_with("%PDF"));
  // The script has to name the format that was asked for, or running it again would not give back
  // the PDF.
  EXPECT_NE(run.read("run-scores-1-2.gp").find("set output \"run-scores-1-2.pdf\""),
            std::string::npos);
  // K = 2 gives four figures: the scree plot, one scatter and two loadings plots.
  EXPECT_EQ(count_of(run.read("run.html"), "<svg"), 4);
  // The SVG that went into the page is not left beside it when another format was asked for.
  EXPECT_FALSE(run.folder.exists("run-scree.svg"));
  // A second page in the same folder takes its figure names from its own name, so the files of the
  // first stay apart from it.
  ASSERT_EQ(run.plot({"--format", "png", "-o", "png.html"}).status, 0);
  // These are the eight bytes that begin a PNG file. The hexadecimal escape ends before the P,
  // which is not a hexadecimal digit.
  EXPECT_TRUE(run.read("png-loadings-2.png").starts_with("\x89PNG\r\n\x1a\n"));
  EXPECT_EQ(count_of(run.read("png.html"), "<svg"), 4);
}

TEST(PlotPage, NamesAndLabelsStayText) {
  const CrabsRun run("shapepc", 2);
  // A group, a label and a variable name that would end a quoted string in a gnuplot script and
  // run a shell command, or add markup or a script to the page, if they were pasted in raw.
  const std::string hostile = "x' ; system('touch pwned') ; print '";
  std::string specimens = "row,label,group\n";
  for (int i = 1; i <= 200; ++i) {
    // Rows 1 to 100 form one group and rows 101 to 200 the other. The names are quoted as CSV
    // fields.
    const std::string group = i <= 100 ? "\"" + hostile + "\"" : "\"<script>alert(1)</script>\"";
    specimens +=
        std::to_string(i) + ",\"" +
        (i == 7 ? std::string("l'\"\"7\nsystem('touch pwned')") : "s" + std::to_string(i)) + "\"," +
        group + "\n";
  }
  run.folder.write("hostile.specimens.csv", specimens);
  // The third name has a line break inside its quotes, which must not end the CSV record, so the
  // table still has five columns.
  run.folder.write("hostile.variables.csv",
                   "column,name\n1,\"" + hostile + "\"\n2,RW\n3,\"a\nb\"\n4,CW\n5,BD\n");
  // The labels have to be switched on, since the check on the label of row 7 looks for it as text
  // in the scatter.
  const auto result = run.plot({"--specimens", "hostile.specimens.csv", "--variables",
                                "hostile.variables.csv", "--label-points", "-o", "hostile.html"});
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_FALSE(run.folder.exists("pwned"));
  const std::string svg = run.read("hostile-scores-1-2.svg");
  // The name is expected once and unchanged: apostrophes and semicolons are ordinary characters in
  // SVG text.
  EXPECT_EQ(count_of(svg, "<text>" + hostile + "</text>"), 1);
  // The opening bracket must be escaped, or it would begin a tag. A closing one may stand as it is
  // in XML text.
  EXPECT_EQ(count_of(svg, "<text>&lt;script>alert(1)&lt;/script></text>"), 1);
  // In the CSV a doubled quote inside a quoted field stands for one quote, and the line break in
  // the label is drawn as a space.
  EXPECT_EQ(count_of(svg, "<text>l'\"7 system('touch pwned')</text>"), 1);
  EXPECT_EQ(count_of(run.read("hostile-loadings-2.svg"), ">" + hostile + "<"), 1);
  const std::string page = run.read("hostile.html");
  // The group name is still on the page as text, but with its bracket escaped, so no script tag is
  // found.
  EXPECT_EQ(count_of(page, "<script"), 0);
}

TEST(PlotHelp, AUsageLineALinePerOptionAndAnExample) {
  const testing_support::TempDir folder;
  const auto result =
      testing_support::run_program("sizepca", "", folder.path(), {}, {"plot", "--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_NE(result.output.find("Usage: sizepca plot [OPTIONS]\n"), std::string::npos);
  // The line break and two spaces in front, and the space behind, tie each option to the start of
  // its own help line. The same option in the usage example does not count.
  for (const char* option : {"--report REPORT ", "--scores FILE ", "--specimens CSV ",
                             "--variables CSV ", "-o,--output PAGE.html ", "--pairs LIST ",
                             "--format svg|pdf|png ", "--label-points ", "--no-ellipses "}) {
    EXPECT_EQ(count_of(result.output, std::string("\n  ") + option), 1) << option;
  }
  EXPECT_NE(result.output.find("\nExample:\n  sizepca plot --report "), std::string::npos);
}

// One refused command: the scores file it reads, the arguments added to it, and the exit status
// and message it must give.
struct BadCase {
  std::string name;
  std::string scores;
  std::vector<std::string> arguments;
  // In the cases below this is 2 when an option's value cannot be read, as with 1-2 or jpeg, and 1
  // when the value is well formed but the files, the report or the folder do not allow it.
  int status;
  std::string message;  // a part of what standard error says
};

TEST(PlotErrors, BadInputsAreRefusedAndNothingIsWritten) {
  const CrabsRun run("shapepc", 3);
  // Kept for two uses: to make the short file, and to compare with at the end. The cut searches
  // backwards from before the final line break, so it finds the one that ends the line before.
  // Cutting after that drops the last line alone: "a\nb\n" becomes "a\n".
  const std::string scores = run.read("run-scores.txt");
  // 999 of the 1000 values.
  run.folder.write("short-scores.txt", scores.substr(0, scores.rfind('\n', scores.size() - 3) + 1));
  std::string specimens = "row,label,group\n";
  // One row fewer than the 200 specimens, with the label left empty.
  for (int i = 1; i <= 199; ++i) specimens += std::to_string(i) + ",,g\n";
  run.folder.write("short.specimens.csv", specimens);
  // Six names for a report of five variables: too many is refused as well as too few.
  run.folder.write("long.variables.csv", "column,name\n1,a\n2,b\n3,c\n4,d\n5,e\n6,f\n");
  // An ordinary file, used below as if it were a folder, which makes the system answer "Not a
  // directory".
  run.folder.write("a-file", "");
  // Each case departs from a good command in one point, so its message can only come from that
  // point. The report has K = 3, which is why the pair 2:4 is too far.
  const BadCase cases[] = {
      {"a short scores file",
       "short-scores.txt",
       {},
       1,
       "short-scores.txt: 999 values of scores, the report needs 200 x 5 = 1000"},
      {"a specimens sidecar of 199 rows",
       "run-scores.txt",
       {"--specimens", "short.specimens.csv"},
       1,
       "short.specimens.csv: 199 "},
      {"a variables sidecar of 6 columns",
       "run-scores.txt",
       {"--variables", "long.variables.csv"},
       1,
       "long.variables.csv: 6 "},
      {"a pair beyond K",
       "run-scores.txt",
       {"--pairs", "1:2,2:4"},
       1,
       "--pairs: 2:4 is beyond the 3 components that the report holds (K = 3)"},
      {"a pair that is not one",
       "run-scores.txt",
       {"--pairs", "1-2"},
       2,
       "\"1-2\" is not a pair of two different component numbers"},
      {"a format gnuplot is not asked for", "run-scores.txt", {"--format", "jpeg"}, 2, "jpeg"},
      {"the page over an input",
       "run-scores.txt",
       {"-o", "run-scores.txt"},
       1,
       "run-scores.txt: is an input of this command"},
      {"a page in a folder that is a file",
       "run-scores.txt",
       {"-o", "a-file/crabs.html"},
       1,
       "a-file/crabs.html: cannot create: Not a directory"},
      {"a page in a folder that does not exist",
       "run-scores.txt",
       {"-o", "nowhere/crabs.html"},
       1,
       "nowhere/crabs.html: cannot create: No such file or directory"},
  };
  // Taken after the faulty inputs are written, so that they do not count as files left by the
  // command.
  const std::set<std::string> before = run.files_in();
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = run.plot(c.arguments, c.scores);
    EXPECT_EQ(result.status, c.status);
    EXPECT_TRUE(result.errors.starts_with("sizepca: ")) << result.errors;
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    EXPECT_EQ(result.output, "");
    // Checked after each case, so a leftover is reported under the case that made it.
    EXPECT_EQ(run.files_in(), before);
  }
  // The sets above hold names only and would not notice a changed file. This shows that the page
  // aimed at the scores file did not overwrite it.
  EXPECT_EQ(run.read("run-scores.txt"), scores);
}

// A folder that refuses new files, for root too: read-only permissions and, as root writes into
// those anyway, the file system's immutable flag, taken off again at the end.
class LockedFolder {
 public:
  explicit LockedFolder(const std::filesystem::path& path) : path_(path) {
    std::filesystem::create_directory(path_);
    // Reading and entering stay allowed, so the test can still list the folder. This has to come
    // before the flag, as an immutable folder refuses a change of permissions.
    std::filesystem::permissions(
        path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // For other users the permissions are enough. No descriptor is opened then, and the destructor
    // has nothing to undo.
    if (::geteuid() != 0) {
      locked_ = true;
      return;
    }
    // Reading is enough to get at the flags. The descriptor stays open so that the destructor can
    // reach the same folder.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    // The flags are read first because setting them replaces the whole set: the new one is added
    // to those already there. If either call fails, the folder counts as not locked.
    if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      locked_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
  }
  // A copy would close the same descriptor twice and take the flag off while the other object
  // still relied on it.
  LockedFolder(const LockedFolder&) = delete;
  LockedFolder& operator=(const LockedFolder&) = delete;
  ~LockedFolder() {
    if (fd_ < 0) return;
    int flags = 0;
    if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      // Only this flag is cleared. While it is set not even root can delete the folder, so the
      // clean-up of the folder around it would fail.
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd_);
  }
  bool locked() const { return locked_; }

 private:
  std::filesystem::path path_;
  // Stays at -1 when no folder was opened, which tells the destructor to do nothing.
  int fd_ = -1;
  bool locked_ = false;
};

TEST(PlotErrors, AnUnwritableFolderGetsNoPage) {
  const CrabsRun run("shapepc", 3);
  // Declared after the run and so destroyed before it: the flag is off by the time the run's own
  // folder goes.
  const LockedFolder locked(run.folder / "locked");
  // Without a folder that really refuses files the command would succeed, and the checks below
  // would fail for no fault of its own.
  if (!locked.locked()) {
    GTEST_SKIP() << "running as root on a file system without the immutable flag: no folder "
                    "here refuses root's files";
  }
  const auto result = run.plot({"-o", "locked/crabs.html"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, "");
  EXPECT_TRUE(result.errors.starts_with("sizepca: locked/crabs.html: cannot create: "))
      << result.errors;
  // The refusal must come without a figure or a partly written page left in the folder.
  EXPECT_TRUE(run.files_in("locked").empty());
}

TEST(PlotErrors, WithoutGnuplotTheMessageSaysHowToInstallIt) {
  const CrabsRun run("shapepc", 3);
  std::filesystem::create_directory(run.folder / "empty");
  const std::set<std::string> before = run.files_in();
  // The search path is this one empty folder, so no gnuplot can be found, whatever is installed on
  // the machine.
  const PathForRuns path((run.folder / "empty").string());
  const auto result = run.plot({"-o", "crabs.html"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.errors.starts_with("sizepca: gnuplot is not installed")) << result.errors;
  EXPECT_NE(result.errors.find("apt-get install gnuplot-nox"), std::string::npos);
  // The missing program must be noticed without leaving a page or data files behind.
  EXPECT_EQ(run.files_in(), before);
}

TEST(PlotErrors, AGnuplotFailureIsReportedInItsWordsAndLeavesNothing) {
  const CrabsRun run("shapepc", 3);
  // A gnuplot that notes the folder it works in, draws the first figures and fails on the
  // loadings of PC3 as gnuplot does: an empty line, the failing command, the message.
  std::filesystem::create_directory(run.folder / "bin");
  // An empty folder to serve as TMPDIR, so that whatever is left in it comes from the command.
  std::filesystem::create_directory(run.folder / "tmp");
  // The first argument is the name of the figure's script, and only the one for PC3 takes the
  // failing branch. For the others exec puts the real gnuplot in place of the shell, so its output
  // and exit status come through unchanged.
  run.folder.write(
      "bin/gnuplot",
      "#!/bin/sh\n"
      "pwd > \"" +
          (run.folder / "bin/cwd").string() +
          "\"\n"
          "case \"$1\" in\n"
          "  *-loadings-3.gp) echo '' >&2; echo 'plot data using 2:1' >&2;\n"
          "    echo '\"crabs-loadings-3.gp\" line 22: all points y value undefined!' >&2;"
          " exit 1;;\n"
          "esac\n"
          "exec " SIZEPCA_GNUPLOT " \"$@\"\n");
  // The file was written as plain text and needs the execute permission before it can be run as a
  // program.
  std::filesystem::permissions(run.folder / "bin/gnuplot", std::filesystem::perms::owner_all);
  const std::set<std::string> before = run.files_in();
  const PathForRuns path((run.folder / "bin").string() + ":" + std::getenv("PATH"));
  // The program is started directly here because TMPDIR has to be set for it.
  const auto result = testing_support::run_program(
      "sizepca", "", run.folder.path(), {{"TMPDIR", (run.folder / "tmp").string()}},
      {"plot", "--report", "run.rep", "--scores", "run-scores.txt", "-o", "crabs.html"});
  EXPECT_EQ(result.status, 1);
  // The whole of standard error is compared: the empty line is left out, and each other line of
  // gnuplot's gets the program's name in front.
  EXPECT_EQ(result.errors,
            "sizepca: gnuplot failed on crabs-loadings-3.gp (exit status 1):\n"
            "sizepca: plot data using 2:1\n"
            "sizepca: \"crabs-loadings-3.gp\" line 22: all points y value undefined!\n");
  // The figures drawn before the failure must not appear beside the page either: the result is all
  // of them or none.
  EXPECT_EQ(run.files_in(), before);
  // gnuplot worked in a folder of its own under TMPDIR, which is gone.
  EXPECT_TRUE(run.read("bin/cwd").starts_with((run.folder / "tmp").string() + "/"));
  // The working folder has to be removed after a failure too, not just after a page is finished.
  EXPECT_TRUE(run.files_in("tmp").empty());
}

}  // namespace
}  // namespace plot_testing
