// Labels beside their atoms: off the atoms, off each other, inside the picture.
#include "view/label_placement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelka {
namespace {

bool Overlap(float l1, float t1, float w1, float h1, float l2, float t2, float w2, float h2) {
  return l1 < l2 + w2 && l2 < l1 + w1 && t1 < t2 + h2 && t2 < t1 + h1;
}

TEST(LabelPlacement, AFreeAtomIsLabelledOnItsRight) {
  const auto placed = PlaceLabels({{100, 100, 5, 20, 10}}, 400, 300);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_FLOAT_EQ(placed[0].left, 107);  // radius 5 + gap 2
  EXPECT_FLOAT_EQ(placed[0].top, 95);
  EXPECT_FALSE(placed[0].overlaps);
}

TEST(LabelPlacement, CrowdedAtomsGetLabelsThatNeitherOverlapNorCoverAtoms) {
  // A hexagon of atoms 30 px apart (a ring at 21 px/A) and one at the right edge.
  std::vector<LabelRequest> requests;
  for (int k = 0; k < 6; ++k) {
    const float a = k * 3.14159265f / 3;
    requests.push_back({200 + 30 * std::cos(a), 150 + 30 * std::sin(a), 6, 26, 11});
  }
  requests.push_back({396, 150, 6, 26, 11});
  const auto placed = PlaceLabels(requests, 400, 300);
  ASSERT_EQ(placed.size(), requests.size());
  for (std::size_t i = 0; i < placed.size(); ++i) {
    EXPECT_FALSE(placed[i].overlaps) << i;
    EXPECT_GE(placed[i].left, 0);
    EXPECT_LE(placed[i].left + requests[i].width, 400);
    for (std::size_t j = 0; j < requests.size(); ++j) {
      const LabelRequest& atom = requests[j];
      EXPECT_FALSE(Overlap(placed[i].left, placed[i].top, requests[i].width, requests[i].height,
                           atom.x - atom.radius, atom.y - atom.radius, 2 * atom.radius, 2 * atom.radius))
          << "label " << i << " on atom " << j;
      if (j < i)
        EXPECT_FALSE(Overlap(placed[i].left, placed[i].top, requests[i].width, requests[i].height,
                             placed[j].left, placed[j].top, requests[j].width, requests[j].height))
            << i << " and " << j;
    }
  }
  EXPECT_LT(placed.back().left, 396);  // at the edge: on the left
}

TEST(LabelPlacement, WithNoFreePlaceTheLeastOverlapIsTaken) {
  // Nine atoms on top of each other: all but the first overlap something.
  std::vector<LabelRequest> requests(9, LabelRequest{50, 50, 4, 20, 10});
  const auto placed = PlaceLabels(requests, 100, 100);
  EXPECT_FALSE(placed[0].overlaps);
  EXPECT_TRUE(placed[8].overlaps);
}

}  // namespace
}  // namespace zelka
