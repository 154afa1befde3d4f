/// @file
/// @brief Calculating the grid map from a typed choice of coefficient, kind
/// and spacing.
#pragma once

#include <optional>

#include "calc/map_request.h"
#include "calc/minimum_function.h"
#include "model/map_model.h"
#include "model/result.h"

namespace zelka {

/// The map asked for, as typed.
struct MapSettings {
  /// None given: Fobs, or Fcalc without Fobs.
  std::optional<MapCoefficient> coefficient;
  float k = 1.0f;            ///< factor of k Fobs - Fcalc
  bool patterson = false;    ///< the Patterson map of the coefficients
  float gridSpacing = 0.15f;  ///< Angstrom
};

/// Requests the map the settings ask for. The spacing must be one the
/// grid-map panel accepts; fails with the reason otherwise, or when the map
/// cannot be made (no reflections, no such amplitudes, grid too large).
/// With `minimum` that minimum function (about `centre` for the image one)
/// replaces the map once it is made.
Status CalculateMap(MapModel& model, const MapSettings& settings,
                    std::optional<MinimumFunction> minimum = {}, const Vec3f& centre = {},
                    const CalcProgress& progress = {});

}  // namespace zelka
