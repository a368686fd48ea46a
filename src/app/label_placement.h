#pragma once
// Where the sky plot puts its satellites' labels so that none sits on another: each label
// offers places in the order it prefers them, and takes the first that is still free.

#include <cstddef>
#include <vector>

struct LabelBox {
  double x;
  double y;
  double width;
  double height;

  bool overlaps(const LabelBox& other) const {
    return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
           other.y < y + height;
  }
};

// For each label, the index of the place it takes among its candidates, or -1 when every one
// of them is taken (the label is then left out, or offered again shorter).
std::vector<int> placeLabels(const std::vector<std::vector<LabelBox>>& candidates);
