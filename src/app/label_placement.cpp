/*
 * Places labels greedily: each in turn takes its first candidate that overlaps no box taken
 * before, so earlier labels win. A label without a free candidate gets -1 and reserves no room.
 */
#include "app/label_placement.h"

#include <algorithm>

std::vector<int> placeLabels(const std::vector<std::vector<LabelBox>>& candidates) {
  std::vector<int> chosen;
  std::vector<LabelBox> taken;
  for (const std::vector<LabelBox>& places : candidates) {
    int index = -1;
    for (std::size_t i = 0; i < places.size() && index < 0; ++i) {
      const bool free = std::none_of(taken.begin(), taken.end(),
                                     [&](const LabelBox& box) { return box.overlaps(places[i]); });
      if (free) index = static_cast<int>(i);
    }
    if (index >= 0) taken.push_back(places[static_cast<std::size_t>(index)]);
    chosen.push_back(index);
  }
  return chosen;
}
