/*
 * Names a map's kind and units for command output: a minimum function's name turns on
 * imageMinimum, and only Fourier maps are in e/A^3.
 */
#include "map_figures.h"

namespace zelka {

std::string MapKindName(const GridMap& grid) {
  switch (grid.kind) {
    case MapKind::Fourier:
      return "fourier";
    case MapKind::Patterson:
      return "patterson";
    case MapKind::MinimumFunction:
      return grid.imageMinimum ? "image minimum function" : "symmetry minimum function";
  }
  return "fourier";
}

std::string MapUnits(const GridMap& grid) {
  return grid.kind == MapKind::Fourier ? "e/A^3" : "e^2/A^3";
}

}  // namespace zelka
