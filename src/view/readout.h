/// @file
/// @brief The read-out line above the section: cursor fractions, distance from
/// the previous cursor point and the density there.
#pragma once

#include <string>

#include "model/map_model.h"

namespace zelka {

/// "  [ X : x ]  [ Y : y ]  [ Z : z ]  [ Distance : d ]  [ Value : v ]" with
/// the fractions in fixed format with 5 decimals and the distance and value
/// with 3, each with precision 7.
std::string ReadoutText(const Vec3f& fraction, float distance, float value, char separator = '.');

/// Probes screen pixel (px, py) (which moves the cursor point there and sets
/// anchorZ, as ProbeAtPixel does) and returns the read-out line for it.
std::string ShowReadout(MapModel& model, int px, int py, char separator = '.');

}  // namespace zelka
