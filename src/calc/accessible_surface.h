/// @file
/// @brief The surface a probe's centre can touch: the part of each atom's
/// contact sphere that lies outside every other, sampled at random points.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "calc/cell_spheres.h"

namespace zelka {

/// 2^(1/6): porous-materials codes put the probe's centre at the minimum of
/// the Lennard-Jones pair potential, 2^(1/6) (sigma_atom + sigma_probe) / 2
/// from the atom, instead of at the contact distance.
inline constexpr double LennardJonesMinimumFactor = 1.122462048309373;

struct SurfaceSampling {
  int pointsPerSphere = 1000;
  std::uint64_t seed = 21908391;
  int threads = 0;  ///< 0: every core
};

/// Area (A^2 per cell) of the union surface of spheres of radius
/// factor x (r_atom + probeRadius) about every atom: each sphere sampled at
/// random points (seeded per sphere, so the same for any thread count),
/// keeping those outside every other sphere and periodic image.
double AccessibleSurfaceArea(const std::array<double, 6>& cell, const std::vector<CellSphere>& spheres,
                             double probeRadius, double factor, const SurfaceSampling& sampling);

}  // namespace zelka
