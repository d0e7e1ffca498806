// The component pairs given to --pairs, and those drawn when none are given.
#include "sizepca/plot/pairs.hpp"

#include <gtest/gtest.h>

#include <string>

#include "sizepca/table/files/error.hpp"

namespace plot {
namespace {

using Pairs = std::vector<ComponentPair>;

TEST(Pairs, ParsesListsOfPairs) {
  EXPECT_EQ(parse_pairs("1:2"), (Pairs{{1, 2}}));
  EXPECT_EQ(parse_pairs("1:2,2:3,4:1"), (Pairs{{1, 2}, {2, 3}, {4, 1}}));
}

TEST(Pairs, RefusesWhatIsNotAPair) {
  for (const char* text : {"", "1", "1:", ":2", "1:1", "0:2", "-1:2", "1:2,", "1:2,,2:3", "a:b",
                           "1.5:2", "1:2:3", " 1:2"}) {
    EXPECT_THROW(parse_pairs(text), sizepca::DataError) << '"' << text << '"';
  }
}

TEST(Pairs, DefaultsKeepThePairsWithinK) {
  EXPECT_EQ(pairs_to_draw(std::nullopt, 1), Pairs{});
  EXPECT_EQ(pairs_to_draw(std::nullopt, 2), (Pairs{{1, 2}}));
  EXPECT_EQ(pairs_to_draw(std::nullopt, 3), (Pairs{{1, 2}, {2, 3}}));
  EXPECT_EQ(pairs_to_draw(std::nullopt, 5), (Pairs{{1, 2}, {2, 3}}));
}

// a < b are the first two components from 2 on whose roots are sound; the pairs are 1:a, a:b.
TEST(Pairs, DefaultsPassOverComponentsThatAreNotPositiveOrFoundAgain) {
  struct Case {
    int components;
    std::vector<int> unsound;
    Pairs pairs;
  };
  const Case cases[] = {
      {28, {2}, {{1, 3}, {3, 4}}},
      {28, {3}, {{1, 2}, {2, 4}}},
      {28, {2, 3, 5}, {{1, 4}, {4, 6}}},
      {4, {2, 3}, {{1, 4}}},
      {3, {2, 3}, {}},
      {5, {1}, {{1, 2}, {2, 3}}},  // component 1 is always the x of the first pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pairs_to_draw(std::nullopt, c.components, c.unsound), c.pairs) << c.components;
  }
  // A request is drawn as asked, marked components included.
  EXPECT_EQ(pairs_to_draw(Pairs{{1, 2}}, 28, {2}), (Pairs{{1, 2}}));
}

TEST(Pairs, AnExplicitPairBeyondKIsAnError) {
  EXPECT_EQ(pairs_to_draw(Pairs{{3, 1}}, 3), (Pairs{{3, 1}}));
  EXPECT_EQ(pairs_to_draw(Pairs{{2, 3}, {1, 2}, {2, 3}, {3, 2}}, 3),
            (Pairs{{2, 3}, {1, 2}, {3, 2}}));
  try {
    pairs_to_draw(Pairs{{1, 2}, {2, 4}}, 3);
    FAIL() << "no error";
  } catch (const sizepca::DataError& error) {
    EXPECT_EQ(std::string(error.what()),
              "--pairs: 2:4 is beyond the 3 components that the report holds (K = 3)");
  }
}

}  // namespace
}  // namespace plot
