/// @file
/// @brief The extremes and spread of the values of a grid map.
#pragma once

#include "model/grid_map.h"

namespace zelka {

/// Statistics of the values the map holds now (a minimum function's own, not
/// those of the Patterson map it came from); zeros when no map is held.
MapStatistics ComputeMapStatistics(const GridMap& grid);

}  // namespace zelka
