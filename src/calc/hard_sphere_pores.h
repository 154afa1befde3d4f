/// @file
/// @brief Hard-sphere occupancy of the cell on a grid and the largest empty
/// sphere it leaves: the geometric pore description of porous-materials work.
#pragma once

#include <cstddef>
#include <vector>

#include "calc/atom_structure.h"
#include "model/atomic_radii.h"
#include "model/result.h"

namespace zelka {

/// Default spacing of the sphere grid in Angstrom.
inline constexpr double DefaultSphereGridSpacing = 0.2;

struct SphereOptions {
  RadiusTable radii = RadiusTable::UffHalfSigma;
  double probe = 0;       ///< added to every atom's radius (A)
  double spacing = DefaultSphereGridSpacing;  ///< requested grid spacing (A)
};

/// Grid points along each cell edge for a spacing: the nearest whole number
/// of steps, at least 1.
int SphereGridPoints(double edge, double spacing);

/// The cell sampled on a grid of n[0] x n[1] x n[2] points at fractions
/// (x / n[0], y / n[1], z / n[2]).
struct SphereGrid {
  int n[3] = {0, 0, 0};
  /// 1 where the point lies inside an atom's sphere (distance below its radius);
  /// point (x, y, z) at index Index(x, y, z).
  std::vector<unsigned char> occupied;

  std::size_t Index(int x, int y, int z) const {
    return (static_cast<std::size_t>(z) * n[1] + y) * n[0] + x;
  }
  std::size_t size() const { return occupied.size(); }
};

/// The occupancy grid and the largest empty sphere: the empty grid point
/// farthest from every occupied grid point (periodic), and that distance.
struct HardSpherePores {
  SphereGrid grid;
  double largestRadius = 0;    ///< A; 0 when no grid point is empty
  Vec3d largestCentre{};       ///< fractional position of that grid point
  double porosity = 0;         ///< empty grid points as a fraction of all
};

/// Places a sphere of the table's radius plus the probe on every atom of the
/// cell (all operations applied) and finds the largest empty sphere exactly.
/// Fails, naming the atom or value, when an element has no radius in the
/// table, the spacing or probe is unusable, the grid is larger than
/// maxPoints, or no grid point lies inside a sphere.
Result<HardSpherePores> CalcHardSpherePores(const AtomStructure& structure,
                                            const SphereOptions& options,
                                            std::size_t maxPoints = 400000000);

}  // namespace zelka
