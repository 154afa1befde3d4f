/// @file
/// @brief A grid map calculated from a real structure and reflection file of tests/data.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "calc/grid_map.h"
#include "data_pair.h"

namespace zelka {

/// Loads every group of `structure`, then the reflections of `reflections`
/// (paths below the test data folder), and calculates the map of Fcalc (or
/// its Patterson map) with the spacing `step`.
inline MapModel RealMap(const std::string& structure, const std::string& reflections, float step,
                        bool patterson) {
  MapModel model;
  AtomList atoms;
  const std::string data = std::string(ZELKA_TEST_DATA) + "/";
  const bool loaded = LoadDataPair(data + structure, data + reflections, model, atoms);
  EXPECT_TRUE(loaded) << structure;
  if (!loaded) return model;
  model.grid.step = step;
  std::string error;
  EXPECT_EQ(CalcMapGrid(model, false, true, false, patterson, &error), 1) << error;
  return model;
}

}  // namespace zelka
