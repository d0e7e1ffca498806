// Specimens sorted into groups in the order the groups first appear.
#include "sizepca/plot/groups.hpp"

#include <gtest/gtest.h>

namespace plot {
namespace {

TEST(Groups, InOrderOfFirstAppearance) {
  // Members are positions counted from 0 in the list of names. The two empty names share one
  // group, which comes third because position 3 is the first without a name.
  const auto groups = group_specimens({"O F", "B M", "O F", "", "B M", ""}, 6);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].name, "O F");
  EXPECT_EQ(groups[0].members, (std::vector<int>{0, 2}));
  EXPECT_EQ(groups[1].name, "B M");
  EXPECT_EQ(groups[1].members, (std::vector<int>{1, 4}));
  EXPECT_EQ(groups[2].name, kNoGroupName);
  EXPECT_EQ(groups[2].members, (std::vector<int>{3, 5}));
}

TEST(Groups, WithoutNamesAllSpecimensAreOneGroup) {
  // With no names at all the count alone decides the members: 3 gives 0, 1 and 2.
  const auto groups = group_specimens({}, 3);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].name, kAllSpecimensName);
  EXPECT_EQ(groups[0].members, (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace plot
