#include "view/label_placement.h"

#include <algorithm>

namespace zelka {

namespace {

struct Box {
  float left, top, right, bottom;
};

float OverlapArea(const Box& a, const Box& b) {
  const float w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const float h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

std::vector<PlacedLabel> PlaceLabels(const std::vector<LabelRequest>& requests, float width,
                                     float height, float gap) {
  std::vector<Box> atoms;
  atoms.reserve(requests.size());
  for (const LabelRequest& r : requests)
    atoms.push_back({r.x - r.radius, r.y - r.radius, r.x + r.radius, r.y + r.radius});
  std::vector<Box> placed;
  std::vector<PlacedLabel> result;
  for (const LabelRequest& r : requests) {
    const float d = r.radius + gap;
    const float w = r.width, h = r.height;
    // Top-left corners of the candidates, in order of preference.
    const float candidates[8][2] = {
        {r.x + d, r.y - h / 2},         {r.x - d - w, r.y - h / 2},
        {r.x + d * 0.7f, r.y - d * 0.7f - h}, {r.x + d * 0.7f, r.y + d * 0.7f},
        {r.x - d * 0.7f - w, r.y - d * 0.7f - h}, {r.x - d * 0.7f - w, r.y + d * 0.7f},
        {r.x - w / 2, r.y - d - h},     {r.x - w / 2, r.y + d},
    };
    float bestCost = -1;
    Box best{};
    for (const auto& c : candidates) {
      const Box box{c[0], c[1], c[0] + w, c[1] + h};
      float cost = 0;
      for (const Box& other : placed) cost += OverlapArea(box, other);
      for (const Box& atom : atoms) cost += OverlapArea(box, atom);
      // The part outside the picture counts as overlap.
      const Box inside{0, 0, width, height};
      cost += w * h - OverlapArea(box, inside);
      if (bestCost < 0 || cost < bestCost) {
        bestCost = cost;
        best = box;
      }
      if (cost == 0) break;
    }
    placed.push_back(best);
    result.push_back({best.left, best.top, bestCost > 0});
  }
  return result;
}

}  // namespace zelka
