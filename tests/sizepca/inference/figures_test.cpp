// The figures of the bootstrap and of compare: their tables read back (and other tables
// refused), the intervals and the marks in the figures' data, and the captions that name the
// replicates, the level and the matching.
#include <gtest/gtest.h>

#include "sizepca/plot/bootstrap_figures.hpp"
#include "sizepca/plot/compare_figures.hpp"
#include "sizepca/plot/plot_text.hpp"
#include "sizepca/table/files/error.hpp"
#include "tests/support/run_program.hpp"

namespace {

using testing_support::TempDir;

// Small tables are written to a temporary directory, read back by the plotting code and turned
// into figures, whose data, gnuplot bodies and captions are then searched for exact pieces of
// text. The bootstrap tests pair a hand-made run with a table of its intervals, and the two must
// agree in shape and in the sign of the loadings. The compare test does the same for a table of
// angles and the eigenvalues of its groups. Each part also feeds in tables that do not fit and
// expects a DataError.
bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A run of K = 2 components of the variables a and b.
plot::PlotData two_components() {
  plot::PlotData data;
  data.report_file = "run.rep";
  data.rows = 10;
  data.columns = 2;
  data.components = 2;
  data.eigenvalues = {1.5, 0.5};
  data.percents = {75, 25};
  data.cumulative = {75, 100};
  // Component first, then variable: -0.3 and 0.4 are a and b on PC2. These values equal the
  // estimates in kBootstrap, which bootstrap_figures needs in order to accept the pair.
  data.loadings = {{0.9, 0.8}, {-0.3, 0.4}};
  data.variable_names = {"a", "b"};
  return data;
}

// A complete table for two components and two variables. The last loading has empty bounds, to
// stand for an estimate without an interval, and the isometry angle belongs to no component or
// variable. The row "loading,2,b" must stay the last loading, because a test below cuts the table
// off there.
constexpr const char* kBootstrap =
    "quantity,component,variable,estimate,se,lower,upper\n"
    "eigenvalue,1,,1.5,0.1,1.3,1.7\n"
    "eigenvalue,2,,0.5,0.05,0.41,0.62\n"
    "percent,1,,75,1,73,77\n"
    "percent,2,,25,1,23,27\n"
    "cumulative,1,,75,1,73,77\n"
    "cumulative,2,,100,0,100,100\n"
    "eigenvector,1,a,0.7071,0,0.7071,0.7071\n"
    "eigenvector,1,b,0.7071,0,0.7071,0.7071\n"
    "eigenvector,2,a,-0.6,0.1,-0.8,-0.4\n"
    "eigenvector,2,b,0.8,0.1,0.6,0.9\n"
    "loading,1,a,0.9,0.01,0.88,0.92\n"
    "loading,1,b,0.8,0.01,0.78,0.82\n"
    "loading,2,a,-0.3,0.05,-0.41,-0.2\n"
    "loading,2,b,0.4,0.05,,\n"
    "isometry_angle,,,12.5,1,10.5,14.5\n";

TEST(BootstrapFigures, IntervalsReachTheScreeAndTheLoadings) {
  const TempDir dir;
  dir.write("run-bootstrap.csv", kBootstrap);
  // Only the path of the main table is passed to the reader; it finds this file by the "-settings"
  // added to the name. The values asserted for replicates, used, level and strata come from here.
  dir.write("run-bootstrap-settings.csv",
            "replicates,used,stopped,seed,level,strata\n200,198,2,1,0.9,sex\n");
  // The two numbers are the components and the variables that the report has, against which the
  // table is checked.
  const plot::BootstrapMarks marks = plot::read_bootstrap_marks(dir / "run-bootstrap.csv", 2, 2);
  ASSERT_EQ(marks.eigenvalues.size(), 2U);
  // Index 1 is component 2, since the marks count from 0 and the table from 1.
  EXPECT_DOUBLE_EQ(marks.eigenvalues[1].lower, 0.41);
  EXPECT_DOUBLE_EQ(marks.eigenvalues[1].upper, 0.62);
  EXPECT_DOUBLE_EQ(marks.loadings[1][0].lower, -0.41);
  // The blank bounds of b on PC2 are read as an interval that is not known, not as an error or as
  // zeros.
  EXPECT_FALSE(marks.loadings[1][1].known);
  EXPECT_EQ(marks.replicates, 200);
  EXPECT_EQ(marks.used, 198);
  EXPECT_DOUBLE_EQ(marks.level, 0.9);
  EXPECT_EQ(marks.strata, "sex");

  const std::vector<plot::Figure> figures = plot::bootstrap_figures(two_components(), marks, "p");
  ASSERT_EQ(figures.size(), 2U);  // the scree and the loadings of PC2
  EXPECT_EQ(figures[0].name, "p-bootstrap-scree");
  // The fields are component, value, lower bound, upper bound and label, separated by tabs.
  EXPECT_TRUE(holds(figures[0].data, "\n2\t0.5\t0.41\t0.62\tPC2\n")) << figures[0].data;
  EXPECT_TRUE(holds(figures[0].body, "with yerrorbars"));
  // Both captions must tell how the intervals were made: level 0.9 becomes 90 %, and of the 200
  // replicates 198 were used because 2 stopped.
  for (const plot::Figure& figure : figures) {
    EXPECT_TRUE(holds(figure.caption,
                      "90 % percentile intervals from 200 bootstrap replicates "
                      "(198 used; within the groups of sex)"))
        << figure.caption;
    EXPECT_TRUE(holds(figure.caption, "largest total |cosine|")) << figure.caption;
  }
  EXPECT_EQ(figures[1].name, "p-bootstrap-loadings-2");
  EXPECT_TRUE(holds(figures[1].data, "\n1\t-0.3\t-0.41\t-0.2\t" + plot::data_field("a") + "\n"))
      << figures[1].data;
  // No interval: the bar stands alone.
  EXPECT_TRUE(holds(figures[1].data, "\n2\t0.4\t0.4\t0.4\t" + plot::data_field("b") + "\n"))
      << figures[1].data;
  EXPECT_TRUE(holds(figures[1].body, "with xerrorbars"));
}

TEST(BootstrapFigures, TablesOfAnotherRunAreRefused) {
  const TempDir dir;
  dir.write("good.csv", kBootstrap);
  dir.write("header.csv", "quantity,component,estimate\neigenvalue,1,2\n");
  std::string short_of_loadings = kBootstrap;
  // Erases from that row to the end of the text, so the isometry angle goes too and b's loading on
  // PC2 is missing.
  short_of_loadings.erase(short_of_loadings.find("loading,2,b"));
  dir.write("short.csv", short_of_loadings);
  struct Case {
    const char* file;
    int components, columns;
    const char* message;
  };
  // The same good table is refused for a report of another shape: with 1 component its row for
  // component 2 is too many, with 1 variable the second loading of component 1 is.
  for (const Case& c : {Case{"header.csv", 2, 2, "not a table of sizepca bootstrap"},
                        Case{"good.csv", 1, 2, "component 2 where the report has 1"},
                        Case{"good.csv", 2, 1, "more loadings of component 1"},
                        Case{"short.csv", 2, 2, "does not hold the eigenvalues and loadings"}}) {
    // Caught by hand because the message matters as well as the type; an exception of any other
    // type leaves the loop and fails the test.
    try {
      plot::read_bootstrap_marks(dir / c.file, c.components, c.columns);
      ADD_FAILURE() << c.file << " was read";
    } catch (const sizepca::DataError& error) {
      EXPECT_TRUE(holds(error.what(), c.message)) << error.what();
    }
  }
  // Intervals around loadings of the other sign are of a run whose vector points the other way.
  plot::PlotData turned = two_components();
  // Both loadings of PC2 change sign, as for an eigenvector pointing the other way. The shape
  // still fits, so the table is read without complaint and the mismatch shows only when the
  // figures are made.
  turned.loadings[1] = {0.3, -0.4};
  // There is no settings file beside good.csv in this test, and reading must succeed all the same.
  const plot::BootstrapMarks marks = plot::read_bootstrap_marks(dir / "good.csv", 2, 2);
  try {
    plot::bootstrap_figures(turned, marks, "p");
    ADD_FAILURE() << "drawn around the other sign";
  } catch (const sizepca::DataError& error) {
    // The first number is the table's, the second the report's.
    EXPECT_TRUE(holds(error.what(), "the loading of a on PC2 is -0.3 where run.rep reports 0.3"))
        << error.what();
  }
}

// Groups A and B, and B against all specimens, at K = 3.
constexpr const char* kAngles =
    "group_a,group_b,component_a,component_b,angle,p_random\n"
    "A,B,2,2,10,0.01\n"
    "A,B,2,3,80,0.9\n"
    "A,B,3,2,85,0.95\n"
    "A,B,3,3,40,0.2\n"
    "B,(all),2,2,5,0.001\n"
    "B,(all),2,3,88,0.99\n"
    "B,(all),3,2,87,0.98\n"
    "B,(all),3,3,3,0.0004\n";

TEST(CompareFigures, HeatMapsMarkTheUnlikelyAngles) {
  const TempDir dir;
  dir.write("run-compare.csv", kAngles);
  // Found from the name of the angle table, with "-groups-eigenvalues" added to its stem; only the
  // angle table's path is given to read_comparison.
  dir.write("run-compare-groups-eigenvalues.csv",
            "group,component,eigenvalue,percent\nA,1,2,66\nA,2,0.7,23\nA,3,0.3,10\n"
            "B,1,2.1,70\nB,2,0.6,20\nB,3,0.3,10\n(all),1,2,67\n(all),2,0.7,23\n(all),3,0.3,10\n");
  const plot::Comparison comparison = plot::read_comparison(dir / "run-compare.csv");
  // Eight rows make two pairs, each with the four angles between components 2 and 3 of either
  // side.
  ASSERT_EQ(comparison.pairs.size(), 2U);
  EXPECT_EQ(comparison.pairs[1].first, "B");
  EXPECT_EQ(comparison.pairs[1].second, "(all)");
  ASSERT_EQ(comparison.groups.size(), 3U);
  const std::vector<plot::Figure> figures = plot::comparison_figures(comparison, "p");
  // One figure with the screes of all the groups, then a heat map for each of the two pairs.
  ASSERT_EQ(figures.size(), 3U);
  EXPECT_EQ(figures[0].name, "p-screes");
  // The names' line under the comments, for the legend.
  const std::string names = "\ncomponent\t" + plot::data_field("A") + "\t" + plot::data_field("B") +
                            "\t" + plot::data_field("(all)") + "\n";
  // One line for each component and one column for each group, in the order of the names: PC1 has
  // 2 for A, 2.1 for B and 2 for all specimens.
  EXPECT_TRUE(holds(figures[0].data, names + "PC1\t2\t2.1\t2\nPC2\t0.7\t0.6\t0.7\n"))
      << figures[0].data;
  // Cells by column (component of B), then row (of A): P < 0.05 marked.
  EXPECT_EQ(figures[1].heading, "A and B");
  // The last field is the text drawn in the cell: 10 degrees with P = 0.01 is starred, while 40
  // degrees with P = 0.2 below is not.
  EXPECT_TRUE(holds(figures[1].data, "\n2\t2\t10\t0.01\t10.0*\n")) << figures[1].data;
  EXPECT_TRUE(holds(figures[1].data, "\n3\t3\t40\t0.2\t40.0\n")) << figures[1].data;
  EXPECT_TRUE(holds(figures[1].caption, "P < 0.05"));

  // A single angle, 2 with 3, cannot fill the square of components, and the eigenvalues beside it
  // name only A although the row also names B. The file exists, unlike missing.csv, so the refusal
  // has to come from its content.
  dir.write("gappy.csv", "group_a,group_b,component_a,component_b,angle,p_random\nA,B,2,3,1,0\n");
  dir.write("gappy-groups-eigenvalues.csv", "group,component,eigenvalue,percent\nA,1,1,1\n");
  EXPECT_THROW(plot::read_comparison(dir / "gappy.csv"), sizepca::DataError);
  EXPECT_THROW(plot::read_comparison(dir / "missing.csv"), sizepca::DataError);
}

}  // namespace
