// Specimens sorted into their groups, in the order in which the groups first appear.
#include "sizepca/plot/groups.hpp"

#include <map>

namespace plot {

std::vector<Group> group_specimens(const std::vector<std::string>& group_names, int rows) {
  std::vector<Group> groups;
  if (group_names.empty()) {
    Group all{kAllSpecimensName, {}};
    for (int i = 0; i < rows; ++i) all.members.push_back(i);
    groups.push_back(std::move(all));
    return groups;
  }
  std::map<std::string, std::size_t> index_of;
  for (int i = 0; i < rows; ++i) {
    const std::string& cell = group_names[static_cast<std::size_t>(i)];
    const std::string name = cell.empty() ? kNoGroupName : cell;
    auto [place, added] = index_of.try_emplace(name, groups.size());
    if (added) groups.push_back({name, {}});
    groups[place->second].members.push_back(i);
  }
  return groups;
}

}  // namespace plot
