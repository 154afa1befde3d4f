/*
 * Turns a MapChoice into a map request, calculates the map, and optionally replaces it with a
 * minimum function. Only a complete result is committed to the model, whose grid and terms it
 * replaces.
 */
#include "calc/map_request.h"

#include <utility>

#include "calc/grid_map.h"

namespace zelka {

Result<CalculatedMap> CalculateChosenMap(const Crystal& crystal, const Reflections& reflections,
                                         const MapChoice& choice, float step, float fobsScale,
                                         const CalcProgress& progress) {
  MapRequest request;
  request.coefficient = choice.coefficient;
  // Every kind other than Patterson is calculated as a Fourier map; a minimum function comes from
  // choice.minimum instead.
  request.kind = choice.kind == MapKind::Patterson ? MapKind::Patterson : MapKind::Fourier;
  request.step = step;
  request.fobsScale = fobsScale;
  Result<CalculatedMap> made = CalculateGridMap(crystal, reflections, request, progress);
  if (!made) return made;
  if (choice.minimum) {
    // If the minimum function fails or is cancelled, the whole calculated map is dropped and only
    // the failure is returned.
    if (Status minimum = CalcMinimumFunction(made->grid, crystal.symOps, *choice.minimum,
                                             choice.imageCentre, progress);
        !minimum)
      return minimum.failure();
  }
  return made;
}

void CommitMap(MapModel& model, CalculatedMap&& map) {
  model.grid = std::move(map.grid);
  model.terms = std::move(map.terms);
  // Reads the scale from model.grid after the move, so it is the new map's scale.
  model.display.densityScale = model.grid.scale;
}

Status RequestMap(MapModel& model, const MapChoice& choice, const CalcProgress& progress) {
  // Spacing and difference factor are taken from the current grid before it is replaced.
  Result<CalculatedMap> made = CalculateChosenMap(model.crystal, model.reflections, choice,
                                                  model.grid.step, model.grid.fobsScale, progress);
  if (!made) return made.failure();
  CommitMap(model, std::move(*made));
  return {};
}

}  // namespace zelka
