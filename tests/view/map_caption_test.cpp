#include "view/map_caption.h"

#include <gtest/gtest.h>

#include "calc/map_request.h"
#include "calc/minimum_function.h"
#include "core/structure_loading.h"

namespace zelka {

namespace {

TEST(MapCaptionTest, NamesEveryKindOfMapAndItsSpacing) {
  MapModel model;
  AtomList atoms;
  const std::string data = ZELKA_TEST_DATA;
  ASSERT_TRUE(LoadStructure({data + "/cod2004924_P21c/structure.cif", 0,
                             data + "/cod2004924_P21c/calculated.fcf"},
                            model, atoms)
                  .ok());
  EXPECT_EQ(MapCaption(model.grid), "");
  model.grid.step = 0.5f;
  model.grid.fobsScale = 1.3f;
  struct Case {
    MapCoefficient coefficient;
    MapKind kind;
    const char* caption;
  };
  for (const Case& c :
       {Case{MapCoefficient::Fobs, MapKind::Fourier, "Fobs, grid 0.50 A"},
        Case{MapCoefficient::Fcalc, MapKind::Fourier, "Fcalc, grid 0.50 A"},
        Case{MapCoefficient::Difference, MapKind::Fourier, "1.300 Fobs - Fcalc, grid 0.50 A"},
        Case{MapCoefficient::Fobs, MapKind::Patterson, "Patterson of Fobs, grid 0.50 A"}}) {
    const Status made = RequestMap(model, {c.coefficient, c.kind});
    ASSERT_TRUE(made.ok()) << made.reason();
    EXPECT_EQ(MapCaption(model.grid), c.caption);
  }
  // The residual density's weighted terms are named so.
  model.reflections.differenceWeight.assign(static_cast<std::size_t>(model.reflections.count()),
                                            0.5f);
  ASSERT_TRUE(RequestMap(model, {MapCoefficient::Difference}).ok());
  EXPECT_EQ(MapCaption(model.grid), "w (1.300 Fobs - Fcalc), grid 0.50 A");
  ASSERT_TRUE(RequestMap(model, {MapCoefficient::Fobs}).ok());
  EXPECT_EQ(MapCaption(model.grid), "Fobs, grid 0.50 A");
  model.reflections.differenceWeight.clear();
  const GridMap patterson = model.grid;
  CalcMinimumFunction(model.grid, model.crystal.symOps, MinimumFunction::Symmetry, {0, 0, 0});
  EXPECT_EQ(MapCaption(model.grid),
            "symmetry minimum function of the Patterson of Fobs, grid 0.50 A");
  // The figures are the minimum function's own; the colour scale stays.
  EXPECT_LT(model.grid.statistics.max, patterson.statistics.max);
  EXPECT_EQ(model.grid.maxValue, patterson.maxValue);
  model.grid = patterson;
  CalcMinimumFunction(model.grid, model.crystal.symOps, MinimumFunction::Image,
                      {0.2131f, 0.0712f, 0.4519f});
  EXPECT_EQ(MapCaption(model.grid),
            "image minimum function about 0.2131, 0.0712, 0.4519 of the Patterson of Fobs, grid "
            "0.50 A");
}

TEST(MapCaptionTest, TheSpacingKeepsTheDecimalsItNeeds) {
  GridMap grid;
  grid.values.assign(8, 1.0f);
  grid.nx = grid.ny = grid.nz = 2;
  grid.calculated = true;
  grid.coefficient = MapCoefficient::Fobs;
  for (const auto& [step, text] : {std::pair{0.025f, "Fobs, grid 0.025 A"},
                                   {0.15f, "Fobs, grid 0.15 A"},
                                   {0.3f, "Fobs, grid 0.30 A"},
                                   {0.0125f, "Fobs, grid 0.0125 A"}}) {
    grid.step = step;
    ASSERT_TRUE(grid.HoldsMap());
    EXPECT_EQ(MapCaption(grid), text);
  }
}

}  // namespace

}  // namespace zelka
