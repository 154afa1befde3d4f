/*
 * Turns a rejected grid spacing into a message giving why it fails and the range of spacings the
 * cell allows, that range being bounded by a quarter of the shortest edge. A spacing that passes
 * IsGridStepAcceptable returns Ok before any text is formatted.
 */
#include "calc/grid_step_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calc/grid_map.h"

namespace zelka {

Status CheckGridStep(const CellConstants& cell, float step) {
  if (IsGridStepAcceptable(cell, step)) return {};
  // The upper bound shown in every message; a shortest edge of 10 A gives 2.500 A.
  const double quarter = std::min({cell[0], cell[1], cell[2]}) / 4.0;
  char range[160];
  std::snprintf(range, sizeof range,
                "the spacing must be above 0.01 A and below a quarter of the shortest cell edge "
                "(%.3f A).",
                quarter);
  // Non-positive and non-finite steps are answered here, before GridPointsAlongEdge is asked about
  // them.
  if (!std::isfinite(step) || step <= 0) {
    return Failure{"A grid spacing of " + std::string(std::isfinite(step) ? "zero or less" : "NaN") +
                   " gives no grid: " + range};
  }
  // The limit, not the memory, refuses the finest spacings: say so.
  if (!(step > 0.01f)) {
    char text[120];
    std::snprintf(text, sizeof text, "A grid spacing of %g A is finer than allowed: ", step);
    return Failure{std::string(text) + range};
  }
  // These are the least counts per edge, before SymmetricGridSize rounds them up for the symmetry,
  // so the points and bytes reported are a lower bound.
  const std::int64_t nx = GridPointsAlongEdge(cell[0], step);
  const std::int64_t ny = GridPointsAlongEdge(cell[1], step);
  const std::int64_t nz = GridPointsAlongEdge(cell[2], step);
  char text[400];
  if (nx > 0 && ny > 0 && nz > 0 && step < quarter) {
    const double points = static_cast<double>(nx) * static_cast<double>(ny) * static_cast<double>(nz);
    // Edges that fit the index range cannot overflow 64-bit byte counts
    // below 1e17 points; beyond that the figure is only an estimate anyway.
    const double bytes = points < 1e17 ? static_cast<double>(GridMapBytes(nx, ny, nz))
                                       : points * 8.2;
    std::snprintf(text, sizeof text,
                  "A grid spacing of %g A gives a grid of %lld x %lld x %lld = %.4g points, which "
                  "would need %.4g bytes: ",
                  step, static_cast<long long>(nx), static_cast<long long>(ny),
                  static_cast<long long>(nz), points, bytes);
  } else {
    std::snprintf(text, sizeof text, "A grid spacing of %g A is too coarse for this cell: ", step);
  }
  // Every failure ends with the same range sentence.
  return Failure{std::string(text) + range};
}

}  // namespace zelka
