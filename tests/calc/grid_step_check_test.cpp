// A refused grid spacing names its cause: the 0.01 A limit for the finest,
// the cell for the coarsest; never a memory figure for a limit.
#include "calc/grid_step_check.h"

#include <gtest/gtest.h>

namespace zelka {
namespace {

TEST(GridStepCheck, RefusalsNameTheirCause) {
  const CellConstants cell{10, 12, 8, 90, 90, 90};
  EXPECT_TRUE(CheckGridStep(cell, 0.15f).ok());
  struct Case {
    float step;
    const char* cause;
  } cases[] = {{0.01f, "A grid spacing of 0.01 A is finer than allowed"},
               {0.001f, "A grid spacing of 0.001 A is finer than allowed"},
               {2.0f, "A grid spacing of 2 A is too coarse for this cell"},
               {0.0f, "A grid spacing of zero or less gives no grid"}};
  for (const Case& c : cases) {
    const Status s = CheckGridStep(cell, c.step);
    ASSERT_FALSE(s.ok()) << c.step;
    EXPECT_EQ(s.reason().rfind(c.cause, 0), 0u) << s.reason();
    EXPECT_NE(s.reason().find("above 0.01 A and below a quarter of the shortest cell edge (2.000 A)"),
              std::string::npos)
        << s.reason();
    EXPECT_EQ(s.reason().find("bytes"), std::string::npos) << s.reason();
  }
}

}  // namespace
}  // namespace zelka
