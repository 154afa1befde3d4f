#include "calc/occupiable_volume.h"

#include <algorithm>
#include <cmath>

#include "calc/task_pool.h"

namespace zelka {

std::vector<GridOffset> GridOffsetsWithin(double radius, const int n[3], const Mat3d& M) {
  // a fractional step along axis e moves at least (plane spacing / n[e])
  const Mat3d F = Inverse(M);
  int h[3];
  for (int e = 0; e < 3; ++e) {
    const double spacing = 1 / std::hypot(F[e][0], F[e][1], F[e][2]);
    h[e] = static_cast<int>(std::ceil(radius / spacing * n[e]));
  }
  std::vector<GridOffset> list;
  for (int z = -h[2]; z <= h[2]; ++z)
    for (int y = -h[1]; y <= h[1]; ++y)
      for (int x = -h[0]; x <= h[0]; ++x) {
        const double f0 = static_cast<double>(x) / n[0], f1 = static_cast<double>(y) / n[1],
                     f2 = static_cast<double>(z) / n[2];
        const double c0 = M[0][0] * f0 + M[0][1] * f1 + M[0][2] * f2;
        const double c1 = M[1][0] * f0 + M[1][1] * f1 + M[1][2] * f2;
        const double c2 = M[2][0] * f0 + M[2][1] * f1 + M[2][2] * f2;
        const double l = std::sqrt(c0 * c0 + c1 * c1 + c2 * c2);
        if (l <= radius) list.push_back({l, {x, y, z}});
      }
  std::stable_sort(list.begin(), list.end(),
                   [](const GridOffset& a, const GridOffset& b) { return a.length < b.length; });
  return list;
}

std::vector<std::int32_t> FindOccupiableVolume(const ClearanceGrid& grid, const Mat3d& M,
                                               const ClearanceRegions& atProbe, double probeRadius,
                                               int threads) {
  std::vector<std::int32_t> coveredBy = atProbe.regionOf;
  if (atProbe.regions.empty()) return coveredBy;
  const int* n = grid.n;
  const auto& regionOf = atProbe.regionOf;
  // Spheres about the centres on the rim of each region, each of its
  // clearance, at most two steps beyond the probe's radius: a grid of centres
  // lies up to half a step inside the region where the probe has room, and
  // spheres of the probe's radius alone would leave out the rim that the
  // larger ones reach. A sphere about a centre inside the region adds nothing
  // that the rim's spheres and the region itself do not cover.
  double step = 0;
  for (int e = 0; e < 3; ++e) step = std::max(step, std::hypot(M[0][e], M[1][e], M[2][e]) / n[e]);
  const double reach = probeRadius + 2 * step;
  const std::vector<GridOffset> offsets = GridOffsetsWithin(reach, n, M);
  int reachZ = 0;
  for (const GridOffset& o : offsets) reachZ = std::max(reachZ, std::abs(o.d[2]));
  // the offsets by their step along z, each group shortest first
  std::vector<std::vector<GridOffset>> byZ(2 * reachZ + 1);
  for (const GridOffset& o : offsets) byZ[o.d[2] + reachZ].push_back(o);

  // rim centres plane by plane
  std::vector<std::vector<std::uint32_t>> rim(n[2]);
  for (int z = 0; z < n[2]; ++z)
    for (int y = 0; y < n[1]; ++y)
      for (int x = 0; x < n[0]; ++x) {
        const std::size_t i = grid.Index(x, y, z);
        if (regionOf[i] < 0) continue;
        const bool inner =
            regionOf[grid.Index((x + 1) % n[0], y, z)] >= 0 &&
            regionOf[grid.Index((x + n[0] - 1) % n[0], y, z)] >= 0 &&
            regionOf[grid.Index(x, (y + 1) % n[1], z)] >= 0 &&
            regionOf[grid.Index(x, (y + n[1] - 1) % n[1], z)] >= 0 &&
            regionOf[grid.Index(x, y, (z + 1) % n[2])] >= 0 &&
            regionOf[grid.Index(x, y, (z + n[2] - 1) % n[2])] >= 0;
        if (!inner) rim[z].push_back(static_cast<std::uint32_t>(i));
      }
  auto runs = [&](std::int32_t region) { return atProbe.regions[region].dimension > 0; };
  // Each plane is painted by one chunk, from the rim centres of the planes
  // within reach in a fixed order, so the labels do not depend on the threads.
  RunChunks(static_cast<std::size_t>(n[2]), threads, [&](std::size_t zc) {
    const int z = static_cast<int>(zc);
    std::int32_t* plane = coveredBy.data() + grid.Index(0, 0, z);
    for (int dz = -reachZ; dz <= reachZ; ++dz) {
      const int source = ((z - dz) % n[2] + n[2]) % n[2];
      for (const std::uint32_t p : rim[source]) {
        const std::int32_t region = regionOf[p];
        const double radius = std::min<double>(grid.clearance[p], reach);
        const bool through = runs(region);
        const int px = static_cast<int>(p % n[0]);
        const int py = static_cast<int>((p / n[0]) % n[1]);
        for (const GridOffset& o : byZ[dz + reachZ]) {
          if (o.length > radius) break;
          int x = (px + o.d[0]) % n[0], y = (py + o.d[1]) % n[1];
          if (x < 0) x += n[0];
          if (y < 0) y += n[1];
          std::int32_t& label = plane[static_cast<std::size_t>(y) * n[0] + x];
          if (label < 0 || (through && !runs(label))) label = region;
        }
      }
    }
  });
  // inside an atom no sphere reaches (its clearance is negative)
  for (std::size_t i = 0; i < grid.size(); ++i)
    if (grid.clearance[i] < 0) coveredBy[i] = -1;
  return coveredBy;
}

}  // namespace zelka
