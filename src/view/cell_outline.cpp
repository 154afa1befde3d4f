#include "view/cell_outline.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "model/rounding.h"

namespace zelka {

std::array<int, 2> CornerPixel(const MapModel& model, int corner) {
  const Vec3f& F = model.frame.corners[corner];
  // Summed in 64 bits and saturated: both terms can lie at the int range's edge.
  auto pixel = [](int offset, int origin) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{offset} + origin, INT_MIN, INT_MAX));
  };
  return {pixel(RoundHalfAway(F[0]), model.frame.originX),
          pixel(RoundHalfAway(F[1]), model.frame.originY)};
}

RgbColor EdgeColor(const MapModel& model, int u, int v) {
  return model.display.cellEdgeColors[u * v == 0 ? u + v : 0];
}

std::vector<OverlayLine> CellOutline(const MapModel& model) {
  std::vector<OverlayLine> lines;
  lines.reserve(12);
  auto edge = [&](int u, int v, PenStyle style) {
    const auto p = CornerPixel(model, u);
    const auto q = CornerPixel(model, v);
    lines.push_back({p[0], p[1], q[0], q[1], EdgeColor(model, u, v), style});
  };
  const int back = model.frame.backCorner & 7;
  const int front = model.frame.frontCorner & 7;
  for (int v : CornerNeighbours[back]) edge(back, v, PenStyle::Dotted);
  for (int v : CornerNeighbours[front]) edge(front, v, PenStyle::Solid);
  // The six edges that touch neither corner, as one path that closes where
  // it began: at the front corner's third neighbour.
  const auto& nb = CornerNeighbours[back];
  const auto& nf = CornerNeighbours[front];
  const int path[7] = {nf[2], nb[0], nf[1], nb[2], nf[0], nb[1], nf[2]};
  for (int e = 0; e < 6; ++e) edge(path[e], path[e + 1], PenStyle::Solid);
  return lines;
}

}  // namespace zelka
