#include "view/map_caption.h"

#include <gtest/gtest.h>

#include "calc/grid_map.h"
#include "calc/minimum_function.h"
#include "data_pair.h"

namespace zelka {

namespace {

TEST(MapCaptionTest, NamesEveryKindOfMapAndItsSpacing) {
  MapModel model;
  AtomList atoms;
  const std::string data = ZELKA_TEST_DATA;
  ASSERT_TRUE(LoadDataPair(data + "/cod2004924_P21c/structure.cif",
                           data + "/cod2004924_P21c/calculated.fcf", model, atoms));
  EXPECT_EQ(MapCaption(model.grid), "");
  model.grid.step = 0.5f;
  model.grid.fobsScale = 1.3f;
  struct Case {
    bool fobs, fcalc, difference, patterson;
    const char* caption;
  };
  for (const Case& c : {Case{true, false, false, false, "Fobs, grid 0.50 A"},
                        Case{false, true, false, false, "Fcalc, grid 0.50 A"},
                        Case{false, false, true, false, "1.300 Fobs - Fcalc, grid 0.50 A"},
                        Case{true, false, false, true, "Patterson of Fobs, grid 0.50 A"}}) {
    std::string error;
    ASSERT_EQ(CalcMapGrid(model, c.fobs, c.fcalc, c.difference, c.patterson, &error), 1) << error;
    EXPECT_EQ(MapCaption(model.grid), c.caption);
  }
  const GridMap patterson = model.grid;
  CalcMinimumFunction(model.grid, model.crystal.symOps, 0, 0, 0, 0);
  EXPECT_EQ(MapCaption(model.grid),
            "symmetry minimum function of the Patterson of Fobs, grid 0.50 A");
  // The figures are the minimum function's own; the colour scale stays.
  EXPECT_LT(model.grid.statistics.max, patterson.statistics.max);
  EXPECT_EQ(model.grid.maxValue, patterson.maxValue);
  model.grid = patterson;
  CalcMinimumFunction(model.grid, model.crystal.symOps, 1, 0.2131f, 0.0712f, 0.4519f);
  EXPECT_EQ(MapCaption(model.grid),
            "image minimum function about 0.2131, 0.0712, 0.4519 of the Patterson of Fobs, grid "
            "0.50 A");
}

}  // namespace

}  // namespace zelka
