/// @file
/// @brief A hard-sphere occupancy grid as the grid map the pore-size run samples.
#pragma once

#include "calc/hard_sphere_pores.h"
#include "model/atom_list.h"
#include "model/crystal.h"
#include "model/grid_map.h"
#include "model/result.h"

namespace zelka {

/// The level at which the stored occupancy counts as occupied in a pore-size run.
inline constexpr float SphereOccupiedLevel = 1;

/// Replaces the grid map by the occupancy: 1 inside a sphere, 0 outside, so
/// that a pore-size run at SphereOccupiedLevel treats exactly the spheres as
/// occupied. The map's crystal must be the structure's.
void StoreSphereGridAsMap(const SphereGrid& spheres, GridMap& map);

/// The hard spheres of a structure's atoms as the grid map a pore-size run
/// samples at SphereOccupiedLevel, with the largest empty sphere they leave.
struct HardSphereMap {
  GridMap grid;
  double largestDiameter = 0;  ///< A
};

/// The atoms (all operations of the crystal applied) with spheres of the
/// options' table, probe and spacing. Fails, with the reason, when there are
/// no atoms or CalcHardSpherePores refuses.
Result<HardSphereMap> CalcHardSphereMap(const Crystal& crystal, const AtomList& atoms,
                                        const SphereOptions& options);

}  // namespace zelka
