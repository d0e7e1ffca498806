// The pairs of components that get a score scatter.
#include "sizepca/plot/pairs.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "sizepca/table/files/error.hpp"

namespace plot {
namespace {

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "2x" fails the end test, while empty text, a leading blank or an overflow sets the error.
std::optional<int> component_number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

ComponentPair parse_pair(std::string_view item) {
  const std::size_t colon = item.find(':');
  const auto bad = [&] {
    return sizepca::DataError("--pairs: \"" + std::string(item) +
                              "\" is not a pair of two different component numbers such as 2:3");
  };
  if (colon == std::string_view::npos) throw bad();
  const auto first = component_number(item.substr(0, colon));
  // Only the first colon splits, so "1:2:3" leaves "2:3" here and is refused.
  const auto second = component_number(item.substr(colon + 1));
  if (!first || !second || *first == *second) throw bad();
  return {*first, *second};
}

}  // namespace

std::vector<ComponentPair> parse_pairs(std::string_view text) {
  std::vector<ComponentPair> pairs;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // On the last item comma is npos, and substr cuts the huge length to what remains. Empty text
    // or a trailing comma gives an empty item, which parse_pair refuses.
    pairs.push_back(parse_pair(text.substr(start, comma - start)));
    if (comma == std::string_view::npos) return pairs;
    start = comma + 1;
  }
}

std::vector<ComponentPair> pairs_to_draw(const std::optional<std::vector<ComponentPair>>& requested,
                                         int components, const std::vector<int>& unsound) {
  if (!requested) {
    std::vector<int> sound;
    // With 4 components and 2 unsound, this finds 3 and 4, giving 1:3 and 3:4; with one component
    // it finds none and the result is empty.
    for (int k = 2; k <= components && sound.size() < 2; ++k) {
      if (std::find(unsound.begin(), unsound.end(), k) == unsound.end()) sound.push_back(k);
    }
    std::vector<ComponentPair> pairs;
    if (!sound.empty()) pairs.push_back({1, sound[0]});
    if (sound.size() == 2) pairs.push_back({sound[0], sound[1]});
    return pairs;
  }
  // A requested pair is checked against K only, so unsound components stay allowed here.
  for (const auto& [first, second] : *requested) {
    if (first > components || second > components) {
      throw sizepca::DataError(
          "--pairs: " + std::to_string(first) + ":" + std::to_string(second) + " is beyond the " +
          std::to_string(components) +
          " components that the report holds (K = " + std::to_string(components) + ")");
    }
  }
  // A pair named twice is drawn once: its files would otherwise be written twice.
  std::vector<ComponentPair> pairs;
  for (const ComponentPair& pair : *requested) {
    // The order within a pair counts: 1:2 and 2:1 are both kept, in the order first named.
    if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) pairs.push_back(pair);
  }
  return pairs;
}

}  // namespace plot
