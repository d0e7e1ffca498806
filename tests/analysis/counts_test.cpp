// R, C and K as typed and what they count: the loops over rows and columns, the roots sought
// (while the last one found is below K) and the pages of the results and scores (ending at
// component K when K is one of 1 to C, else all C with a pause after each from the fourth on).
#include <gtest/gtest.h>

#include "analysis/run.hpp"

namespace {

TEST(Counts, RowsAndColumnsAreTheWholePassesOfTheLoops) {
  struct Case {
    float typed;
    int count;
  };
  for (const Case c : {Case{5, 5}, Case{5.5f, 5}, Case{5.99f, 5}, Case{0.5f, 0}, Case{0, 0},
                       Case{-3, 0}, Case{1, 1}}) {
    const analysis::Dimensions d = analysis::dimensions_of(c.typed, c.typed);
    EXPECT_EQ(d.rows, c.count) << c.typed;
    EXPECT_EQ(d.cols, c.count) << c.typed;
    EXPECT_EQ(d.typed_rows, c.typed);
  }
}

TEST(Counts, ComponentsFromK) {
  struct Case {
    float k;
    int roots, pages;
    bool ends_at_k, all;
  };
  const analysis::Dimensions five = analysis::dimensions_of(30, 5);
  for (const Case c : {Case{5, 5, 5, true, true}, Case{3, 3, 3, true, false},
                       Case{1, 1, 1, true, false}, Case{2.5f, 3, 5, false, false},
                       Case{4.5f, 5, 5, false, false}, Case{0.5f, 1, 5, false, false},
                       Case{0, 1, 5, false, false}, Case{-2, 1, 5, false, false}}) {
    const analysis::ComponentCount k = analysis::component_count_of(c.k, five);
    EXPECT_EQ(k.roots, c.roots) << "K " << c.k;
    EXPECT_EQ(k.pages, c.pages) << "K " << c.k;
    EXPECT_EQ(k.ends_at_k, c.ends_at_k) << "K " << c.k;
    EXPECT_EQ(k.all, c.all) << "K " << c.k;
  }
  // With C typed as 4.5, K = 4.5 is all the components though only four are counted.
  const analysis::ComponentCount k =
      analysis::component_count_of(4.5f, analysis::dimensions_of(30, 4.5f));
  EXPECT_TRUE(k.all);
  EXPECT_EQ(k.roots, 5);
  EXPECT_EQ(k.pages, 4);
  EXPECT_FALSE(k.ends_at_k);
}

}  // namespace
