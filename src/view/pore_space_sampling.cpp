/*
 * Turns the pore analysis and a probe sphere into what the current section shows. SamplePoreSpace
 * maps each picture pixel through the frame to a fraction, wraps it into the cell and reads the
 * nearest point of the analysis grid. SphereCutsOnSection places every symmetry image of a sphere
 * centre, with its 27 neighbouring cell copies, and keeps those whose distance from the plane is
 * below the radius. Both read the frame as UpdateFrame left it.
 */
#include "view/pore_space_sampling.h"

#include <algorithm>
#include <cmath>

#include "view/section_frame.h"

namespace zelka {

std::vector<PoreSpace> SamplePoreSpace(const MapModel& model, const PoreAnalysis& analysis,
                                       int width, int height, double scale) {
  const int n0 = analysis.grid[0], n1 = analysis.grid[1], n2 = analysis.grid[2];
  const std::size_t points = static_cast<std::size_t>(n0) * n1 * n2;
  if (width <= 0 || height <= 0 || points == 0 || analysis.space.size() != points ||
      !(scale > 0))
    return {};
  std::vector<PoreSpace> out(static_cast<std::size_t>(width) * height);
  // Nearest grid point along one axis. A wrapped fraction just below 1 can round up to n, which is
  // folded back to 0: f = 0.99 and n = 50 give lround(49.5) = 50, so index 0.
  auto index = [](float f, int n) {
    const int i = static_cast<int>(std::lround(WrapIntoCell(f) * n));
    return i >= n ? i - n : i;
  };
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      // A figure `scale` times the screen's size samples fractions of a screen pixel.
      const Vec3f f = FractionAtPixel(model, px / scale, py / scale);
      // The grid is stored with the first axis fastest and the third slowest: index (i2 * n1 + i1)
      // * n0 + i0.
      const std::size_t at =
          (static_cast<std::size_t>(index(f[2], n2)) * n1 + index(f[1], n1)) * n0 + index(f[0], n0);
      out[static_cast<std::size_t>(py) * width + px] = analysis.space[at];
    }
  }
  return out;
}

std::vector<SphereCut> SphereCutsOnSection(const MapModel& model, const Vec3d& fraction,
                                           double diameter) {
  std::vector<SphereCut> cuts;
  const double radius = diameter / 2;
  const float s = model.frame.angstromPerPixel;
  if (!(radius > 0) || !(s > 0)) return cuts;
  // The clamp keeps k inside symOps even if the count reads negative or above MaxSymOps.
  const int ops = std::clamp(model.crystal.operationCount(), 0, MaxSymOps);
  for (int k = 0; k < ops; ++k) {
    const SymOp& op = model.crystal.symOps[k];
    Vec3f image;
    for (int j = 0; j < 3; ++j) {
      const double v = op.translation[j] + op.rotation[j][0] * fraction[0] +
                       op.rotation[j][1] * fraction[1] + op.rotation[j][2] * fraction[2];
      image[j] = WrapIntoCell(static_cast<float>(v));
    }
    // The wrapped image lies in [0, 1), but the section can pass through a copy in a neighbouring
    // cell, so each shift of -1, 0 or 1 along each axis is tried.
    for (int u = -1; u <= 1; ++u)
      for (int v = -1; v <= 1; ++v)
        for (int w = -1; w <= 1; ++w) {
          const Vec3f copy{image[0] + u, image[1] + v, image[2] + w};
          const Vec3f at = ScreenPointOfFraction(model, copy);
          // Frame z plus sectionOffset is the distance from the plane in frame pixels; times
          // angstromPerPixel it is in Angstrom.
          const double depth = (at[2] + model.frame.sectionOffset) * s;
          if (std::fabs(depth) >= radius) continue;
          // Pythagoras, then back to pixels: radius 2 A at depth 1.2 A cuts a circle of sqrt(4 -
          // 1.44) = 1.6 A.
          const float cut = static_cast<float>(std::sqrt(radius * radius - depth * depth)) / s;
          // Copies that fall together (special positions) are drawn once.
          const bool seen = std::any_of(cuts.begin(), cuts.end(), [&](const SphereCut& c) {
            // Copies within half a pixel on both screen axes count as the same.
            return std::fabs(c.x - at[0]) < 0.5f && std::fabs(c.y - at[1]) < 0.5f;
          });
          if (!seen) cuts.push_back({at[0], at[1], cut});
        }
  }
  return cuts;
}

}  // namespace zelka
