#include "calc/map_request.h"

#include <utility>

#include "calc/grid_map.h"

namespace zelka {

Status RequestMap(MapModel& model, const MapChoice& choice) {
  MapRequest request;
  request.coefficient = choice.coefficient;
  request.kind = choice.kind == MapKind::Patterson ? MapKind::Patterson : MapKind::Fourier;
  request.step = model.grid.step;
  request.fobsScale = model.grid.fobsScale;
  Result<CalculatedMap> made = CalculateGridMap(model.crystal, model.reflections, request);
  if (!made) return Failure{made.reason()};
  if (choice.minimum)
    CalcMinimumFunction(made->grid, model.crystal.symOps, *choice.minimum, choice.imageCentre);
  model.grid = std::move(made->grid);
  model.terms = std::move(made->terms);
  model.display.densityScale = model.grid.scale;
  return {};
}

}  // namespace zelka
