/// @file
/// @brief A hard-sphere occupancy grid as the grid map the pore-size run samples.
#pragma once

#include "calc/hard_sphere_pores.h"
#include "model/grid_map.h"

namespace zelka {

/// The level at which the stored occupancy counts as occupied in a pore-size run.
inline constexpr float SphereOccupiedLevel = 1;

/// Replaces the grid map by the occupancy: 1 inside a sphere, 0 outside, so
/// that a pore-size run at SphereOccupiedLevel treats exactly the spheres as
/// occupied. The map's crystal must be the structure's.
void StoreSphereGridAsMap(const SphereGrid& spheres, GridMap& map);

}  // namespace zelka
