/// @file
/// @brief Which parts of the clearance field a probe can pass through: the
/// connected regions above a clearance level across the periodic cell, the
/// directions in which each runs through the crystal, and the largest level
/// at which some region still does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "calc/clearance_field.h"

namespace zelka {

/// One connected region of grid points whose clearance reaches a level.
struct ClearanceRegion {
  int dimension = 0;         ///< independent directions in which it runs through the crystal, 0 ... 3
  int axes = 0;              ///< cell axes it crosses on its way through, 0 ... 3
  std::size_t points = 0;    ///< grid points in the cell
  float largestClearance = 0;
  std::size_t deepest = 0;   ///< grid index of its point of largest clearance
};

/// The regions of the points whose clearance is at least `level`.
struct ClearanceRegions {
  double level = 0;
  /// Per grid point, the index of its region in `regions`, or -1 below the level.
  std::vector<std::int32_t> regionOf;
  std::vector<ClearanceRegion> regions;  ///< in the order of their first grid point
  int dimension = 0;                     ///< the largest of the regions'
  /// Cell axes crossed by some region that runs through the crystal: a channel
  /// along a + c crosses two (the count porous-materials codes report).
  int axes = 0;
};

struct Percolation {
  /// The largest clearance level at which a region of the points at or above
  /// it runs through the crystal (the radius of the largest probe that passes
  /// on the grid); 0 when even the empty space does not.
  double limitingRadius = 0;
  std::size_t limitingPoint = 0;  ///< grid index where that passage closes
  int limitingDimension = 0;       ///< directions open at that level
  ClearanceRegions atProbe;        ///< the regions at the probe's radius
};

/// Adds the grid points in order of falling clearance, joining 6-neighbours
/// (across the cell's faces too) in a union-find that keeps, for every point,
/// the lattice translation of its copy relative to its region's root; a join
/// within one region whose translations disagree closes a loop through the
/// crystal along that lattice vector, and the rank of those vectors is the
/// region's dimension. Points of negative clearance are never added.
Percolation FindPercolation(const ClearanceGrid& grid, double probeRadius);

}  // namespace zelka
