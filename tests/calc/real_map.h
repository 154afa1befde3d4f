/// @file
/// @brief A grid map calculated from a real structure and reflection file of tests/data.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "calc/grid_map.h"
#include "calc/map_request.h"
#include "core/structure_loading.h"

namespace zelka {

/// Loads every group of `structure`, then the reflections of `reflections`
/// (paths below the test data folder), and calculates the map of Fcalc (or
/// its Patterson map) with the spacing `step`.
inline MapModel RealMap(const std::string& structure, const std::string& reflections, float step,
                        bool patterson) {
  MapModel model;
  AtomList atoms;
  const std::string data = std::string(ZELKA_TEST_DATA) + "/";
  const Status loaded = LoadStructure({data + structure, 0, data + reflections}, model, atoms);
  EXPECT_TRUE(loaded.ok()) << loaded.reason();
  if (!loaded) return model;
  model.grid.step = step;
  const Status made =
      RequestMap(model, {MapCoefficient::Fcalc, patterson ? MapKind::Patterson : MapKind::Fourier});
  EXPECT_TRUE(made.ok()) << made.reason();
  return model;
}

}  // namespace zelka
