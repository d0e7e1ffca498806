// Specimens sorted into their groups, in the order in which the groups first appear.
#pragma once

#include <string>
#include <vector>

namespace plot {

struct Group {
  std::string name;
  std::vector<int> members;  // 0-based specimen numbers, in file order
};

// The name that stands for an empty group cell, and for all specimens when there are no groups.
inline constexpr const char* kNoGroupName = "(no group)";
inline constexpr const char* kAllSpecimensName = "all specimens";

// Groups of `rows` specimens from their group names; with no names, one group of them all.
std::vector<Group> group_specimens(const std::vector<std::string>& group_names, int rows);

}  // namespace plot
