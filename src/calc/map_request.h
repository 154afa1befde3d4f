/// @file
/// @brief Requesting a map for the model: the one call behind the grid-map
/// panel, the atom panel's image minimum function and the command line.
#pragma once

#include <optional>

#include "calc/minimum_function.h"
#include "model/map_model.h"
#include "model/result.h"

namespace zelka {

/// Which map to make. The grid spacing and the difference factor are those
/// held in model.grid (step, fobsScale).
struct MapChoice {
  MapCoefficient coefficient = MapCoefficient::Fobs;
  MapKind kind = MapKind::Fourier;  ///< Fourier or Patterson
  /// A minimum function made from the map once it is calculated.
  std::optional<MinimumFunction> minimum;
  Vec3f imageCentre{};  ///< fractional centre of the image minimum function
};

/// Calculates the chosen map from the model's crystal and reflections; on
/// success its grid and terms replace the model's and the display scale
/// becomes the map's scale. On failure the model is left as it was and the
/// reason says why no map was made.
Status RequestMap(MapModel& model, const MapChoice& choice);

}  // namespace zelka
