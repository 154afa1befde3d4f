/// @file
/// @brief The calculated grid map of the cell and its scales.
#pragma once

#include <vector>

struct MapGrid {
  float gridStep = 0.15f;  ///< requested spacing in Angstrom
  float foScale = 0;       ///< k of the difference map k Fobs - Fcalc
  int hasMapGrid = 0;
  int isPatterson = 0;
  float displayScale = 1.0f;  ///< colour levels per unit density
  int gridNx = 0, gridNy = 0, gridNz = 0;
  /// gridNz sections of gridNx * gridNy values; point (x, y, z) is element
  /// x * gridNy + y of section z.
  std::vector<std::vector<float>> gridSections;
  float gridMin = 0;
  float gridMax = 0;
  float gridScale = 1.0f;

  /// A calculated map whose sections match its size: what the map
  /// calculations need before they read it.
  bool HoldsGridMap() const {
    if (!hasMapGrid || gridNx <= 0 || gridNy <= 0 || gridNz <= 0) return false;
    if (gridSections.size() != static_cast<size_t>(gridNz)) return false;
    for (const auto& section : gridSections) {
      if (section.size() != static_cast<size_t>(gridNx) * static_cast<size_t>(gridNy)) return false;
    }
    return true;
  }

  float GridValue(int x, int y, int z) const {
    return gridSections[static_cast<size_t>(z)][static_cast<size_t>(x) * gridNy + y];
  }
};
