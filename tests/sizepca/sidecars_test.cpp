// The specimens and variables sidecars: their names, their texts, and reading them back with
// their counts checked.
#include "sizepca/table/import/sidecars.hpp"

#include <gtest/gtest.h>

#include "sizepca/table/files/error.hpp"
#include "tests/sizepca/data_error.hpp"
#include "tests/support/run_program.hpp"

namespace {

using sizepca_testing::error_of;
using testing_support::TempDir;

// Holds the sidecar writers and readers to literal CSV text and to literal error messages. The
// writers are checked first, then their output goes through a file in a temporary directory and
// back through the readers. The later tests give the readers text written by hand: rows out of
// order, CR LF line ends, and broken files. A reader is told how many rows the caller expects, and
// a mismatch or a bad shape must come back as a message that begins with the file's path.
TEST(Sidecars, AreNamedFromTheDataFileWithoutItsDat) {
  EXPECT_EQ(sizepca::specimens_path("out/crabs.dat"), "out/crabs.specimens.csv");
  EXPECT_EQ(sizepca::variables_path("crabs.dat"), "crabs.variables.csv");
  EXPECT_EQ(sizepca::specimens_path("crabs.txt"), "crabs.txt.specimens.csv");
}

TEST(Sidecars, TextsQuoteWhatNeedsIt) {
  EXPECT_EQ(sizepca::specimens_csv({{"a", "B M"}, {"", ""}, {"say \"hi\", then", "x"}}),
            "row,label,group\n1,a,B M\n2,,\n3,\"say \"\"hi\"\", then\",x\n");
  // A line break inside a name is kept as it is within quotes, so one record can span two lines of
  // the file.
  EXPECT_EQ(sizepca::variables_csv({"FL", "width, rear", "two\nlines"}),
            "column,name\n1,FL\n2,\"width, rear\"\n3,\"two\nlines\"\n");
}

TEST(Sidecars, ReadBackWhatWasWritten) {
  TempDir dir;
  const std::vector<sizepca::Specimen> specimens = {{"a", "B M"}, {"", ""}, {"q\"x, y", "z"}};
  dir.write("s.csv", sizepca::specimens_csv(specimens));
  const auto read = sizepca::read_specimens(dir / "s.csv", 3);
  // Stops the test here on a wrong count, since the loop indexes three elements.
  ASSERT_EQ(read.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(read[i].label, specimens[i].label);
    EXPECT_EQ(read[i].group, specimens[i].group);
  }
  dir.write("v.csv", sizepca::variables_csv({"FL", "two\nlines"}));
  EXPECT_EQ(sizepca::read_variables(dir / "v.csv", 2),
            (std::vector<std::string>{"FL", "two\nlines"}));
}

// Each group column after the joined group, under its name; a file of three columns reads as
// one without group columns, so sidecars written before them still read.
TEST(Sidecars, GroupColumnsFollowTheJoinedGroup) {
  TempDir dir;
  // The second specimen has an empty first factor, and its joined group is "M" with no leading
  // blank. The third has a comma inside a factor, so both the joined group and that factor's own
  // cell must be quoted.
  const std::vector<sizepca::Specimen> specimens = {{"g1", "gorilla F", {"gorilla", "F"}},
                                                    {"", "M", {"", "M"}},
                                                    {"o", "orang, M", {"orang,", "M"}}};
  const std::string text = sizepca::specimens_csv(specimens, {"species", "sex"});
  EXPECT_EQ(text,
            "row,label,group,species,sex\n1,g1,gorilla F,gorilla,F\n2,,M,,M\n"
            "3,o,\"orang, M\",\"orang,\",M\n");
  dir.write("s.csv", text);
  const sizepca::SpecimensTable read = sizepca::read_specimens_table(dir / "s.csv", 3);
  EXPECT_EQ(read.factor_names, (std::vector<std::string>{"species", "sex"}));
  ASSERT_EQ(read.specimens.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(read.specimens[i].label, specimens[i].label);
    EXPECT_EQ(read.specimens[i].group, specimens[i].group);
    EXPECT_EQ(read.specimens[i].factors, specimens[i].factors);
  }
  dir.write("old.csv", "row,label,group\n1,a,B M\n");
  const sizepca::SpecimensTable old = sizepca::read_specimens_table(dir / "old.csv", 1);
  EXPECT_TRUE(old.factor_names.empty());
  EXPECT_TRUE(old.specimens[0].factors.empty());
  EXPECT_EQ(old.specimens[0].group, "B M");
}

TEST(Sidecars, RowsMayComeInAnyOrder) {
  TempDir dir;
  // Row 2 stands first in the file, yet read[0] must be "a": specimens are placed by their row
  // number, not by their position. The CR must not stay in the last cell, or the group would not
  // equal "G2".
  dir.write("s.csv", "row,label,group\r\n2,b,G2\r\n1,a,G1\r\n");
  const auto read = sizepca::read_specimens(dir / "s.csv", 2);
  EXPECT_EQ(read[0].label, "a");
  EXPECT_EQ(read[1].group, "G2");
}

TEST(Sidecars, WrongCountsAndShapesAreNamed) {
  TempDir dir;
  const struct {
    const char* text;
    std::string message;
  } cases[] = {
      {"row,label,group\n1,a,\n2,b,\n", "f.csv: 2 specimens, the report has 3 rows (specimens)"},
      {"row,label,group\n1,a,\n2,b,\n3,c,\n4,d,\n",
       "f.csv: 4 specimens, the report has 3 rows (specimens)"},
      {"", "f.csv: empty file: no header line"},
      {"row,name\n", "f.csv:1: the header must begin \"row,label,group\""},
      {"row,label\n", "f.csv:1: the header must begin \"row,label,group\""},
      {"row,label,group,sex\n1,a,F\n", "f.csv:2: 3 cells where the header has 4"},
      {"row,label,group\n1,a\n", "f.csv:2: 2 cells where the header has 3"},
      {"row,label,group\n1,a,\n1,b,\n3,c,\n", "f.csv:3: row 1 is listed twice"},
      {"row,label,group\n1,a,\nx,b,\n3,c,\n", "f.csv:3: \"x\" is not a row number"},
      {"row,label,group\n1,a,\n2,\"b\n",
       "f.csv: a quoted cell is not closed by the end of the file"},
  };
  for (const auto& c : cases) {
    dir.write("f.csv", c.text);
    const std::string message = error_of([&] { sizepca::read_specimens(dir / "f.csv", 3); });
    // Each expected message starts with the file name, so joining it to the directory gives the
    // full path followed by the rest of the message.
    EXPECT_EQ(message, (dir / c.message).string()) << c.text;
  }
  dir.write("f.csv", "column,name\n1,FL\n");
  EXPECT_EQ(error_of([&] { sizepca::read_variables(dir / "f.csv", 5); }),
            (dir / "f.csv: 1 variables, the report has 5 columns (variables)").string());
}

}  // namespace
