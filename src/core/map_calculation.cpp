/*
 * Checks that the reflections and the grid spacing allow a map, then fills a MapChoice from the
 * typed settings. It stores the spacing and the Fobs factor on the model's grid before passing the
 * choice to RequestMap.
 */
#include "core/map_calculation.h"

#include "calc/grid_map.h"
#include "view/number_format.h"

namespace zelka {

Status CalculateMap(MapModel& model, const MapSettings& settings,
                    std::optional<MinimumFunction> minimum, const Vec3f& centre,
                    const CalcProgress& progress) {
  if (!model.reflections.HasUsableReflections()) {
    return Failure{"no usable reflections (indices with Fobs or Fcalc) are loaded"};
  }
  if (!IsGridStepAcceptable(model.crystal.cell(), settings.gridSpacing)) {
    return Failure{"grid spacing " + FormatFloat(settings.gridSpacing) +
                   " A refused: it must be above 0.01 A and below a quarter of the shortest cell "
                   "edge"};
  }
  MapChoice choice;
  // Without a coefficient given, Fobs is used when the reflections hold it, else Fcalc.
  choice.coefficient = settings.coefficient.value_or(
      model.reflections.HasFobs() ? MapCoefficient::Fobs : MapCoefficient::Fcalc);
  choice.kind = settings.patterson ? MapKind::Patterson : MapKind::Fourier;
  choice.minimum = minimum;
  choice.imageCentre = centre;
  model.grid.step = settings.gridSpacing;
  model.grid.fobsScale = settings.k;
  return RequestMap(model, choice, progress);
}

}  // namespace zelka
