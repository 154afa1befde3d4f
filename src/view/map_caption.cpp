#include "view/map_caption.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zelka {

namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string CoefficientName(const GridMap& grid) {
  switch (grid.coefficient) {
    case MapCoefficient::Fobs:
      return "Fobs";
    case MapCoefficient::Fcalc:
      return grid.fromModel ? "Fcalc from model" : "Fcalc";
    case MapCoefficient::Difference:
      break;
  }
  const std::string difference = Fixed(grid.fobsScale, 3) + " Fobs - Fcalc";
  return grid.weightedDifference ? "w (" + difference + ")" : difference;
}

// A grid spacing with two decimals, or as many more (up to four) as it needs:
// 0.15, 0.025.
std::string Spacing(float step) {
  for (int decimals = 2; decimals < 4; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    if (std::fabs(std::round(step * scale) / scale - step) < 1e-6 * std::max(1.0f, step))
      return Fixed(step, decimals);
  }
  return Fixed(step, 4);
}

}  // namespace

std::string MapCaption(const GridMap& grid) {
  if (!grid.HoldsMap()) return {};
  std::string name;
  switch (grid.kind) {
    case MapKind::Fourier:
      name = CoefficientName(grid);
      break;
    case MapKind::Patterson:
      name = "Patterson of " + CoefficientName(grid);
      break;
    case MapKind::MinimumFunction:
      name = grid.imageMinimum ? "image minimum function about " + Fixed(grid.imageAtom[0], 4) +
                                     ", " + Fixed(grid.imageAtom[1], 4) + ", " +
                                     Fixed(grid.imageAtom[2], 4)
                               : std::string("symmetry minimum function");
      name += " of the Patterson of " + CoefficientName(grid);
      break;
  }
  return name + ", grid " + Spacing(grid.step) + " A";
}

}  // namespace zelka
