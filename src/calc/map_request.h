/// @file
/// @brief Requesting a map for the model: the one call behind the grid-map
/// panel, the atom panel's image minimum function and the command line.
#pragma once

#include <optional>

#include "calc/grid_map.h"
#include "calc/minimum_function.h"
#include "model/map_model.h"
#include "model/result.h"

namespace zelka {

/// Which map to make. The grid spacing and the difference factor are those
/// held in model.grid (step, fobsScale).
struct MapChoice {
  MapChoice() = default;
  // Callers name the leading fields only ({MapCoefficient::Fcalc, MapKind::Patterson}).
  MapChoice(MapCoefficient c, MapKind k = MapKind::Fourier, std::optional<MinimumFunction> m = {},
            Vec3f centre = {})
      : coefficient(c), kind(k), minimum(m), imageCentre(centre) {}

  MapCoefficient coefficient = MapCoefficient::Fobs;
  MapKind kind = MapKind::Fourier;  ///< Fourier or Patterson
  /// A minimum function made from the map once it is calculated.
  std::optional<MinimumFunction> minimum;
  Vec3f imageCentre{};  ///< fractional centre of the image minimum function
};

/// Calculates the chosen map from the model's crystal and reflections; on
/// success its grid and terms replace the model's and the display scale
/// becomes the map's scale. On failure the model is left as it was and the
/// reason says why no map was made (cancelled when `progress` stopped it).
Status RequestMap(MapModel& model, const MapChoice& choice, const CalcProgress& progress = {});

/// RequestMap's calculation without its commit: the chosen map (with its
/// minimum function) as a fresh result, at the spacing and difference factor
/// given. Nothing else is written, so the window runs it on another thread
/// while the map it shows stays as it was. Fails as RequestMap does.
Result<CalculatedMap> CalculateChosenMap(const Crystal& crystal, const Reflections& reflections,
                                         const MapChoice& choice, float step, float fobsScale,
                                         const CalcProgress& progress = {});

/// RequestMap's commit: the map's grid and terms replace the model's and the
/// display scale becomes the map's scale.
void CommitMap(MapModel& model, CalculatedMap&& map);

}  // namespace zelka
