/// @file
/// @brief A grid map calculated from a real structure and reflection file of tests/data.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "calc/grid_map.h"
#include "files/cif_loading.h"

/// Loads every group of `structure`, then the reflections of `reflections`
/// (paths below the test data folder), and calculates the map of Fcalc (or
/// its Patterson map) with the spacing `step`.
inline MapModel RealMap(const std::string& structure, const std::string& reflections, float step,
                        bool patterson) {
  MapModel model;
  AtomList atoms;
  auto s = ReadCifFile(std::string(ZELKA_TEST_DATA) + "/" + structure);
  auto r = ReadCifFile(std::string(ZELKA_TEST_DATA) + "/" + reflections);
  EXPECT_TRUE(s && r) << structure;
  if (!s || !r) return model;
  s->ReadBlock();
  LoadChosenData(*s, model, atoms, true, true, true, false);
  r->ReadBlock();
  LoadChosenData(*r, model, atoms, false, false, false, true);
  model.gridStep = step;
  std::string error;
  EXPECT_EQ(CalcMapGrid(model, false, true, false, patterson, &error), 1) << error;
  return model;
}
