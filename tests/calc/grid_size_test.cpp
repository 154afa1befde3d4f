/*
 * Checks the grid chosen for a map. SymmetricGridSize must give each edge a point count no coarser
 * than the asked step, with only the factors 2, 3 and 5, in which every symmetry translation lands
 * on a grid point and axes that an operation mixes share one count. Maps built through RequestMap,
 * from files or from reflections calculated from atoms, must then hold equal values at grid points
 * related by any operation, which LargestSymmetryDifference measures by carrying every point
 * through every operation.
 */
#include "calc/grid_size.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/atom_phasing.h"
#include "calc/grid_map.h"
#include "calc/map_request.h"
#include "core/structure_loading.h"
#include "model/space_group.h"

namespace zelka {

namespace {

// Divides out 2, 3 and 5 until something else remains; 54 reduces to 1 and passes, 49 stays 49 and
// fails, and zero or a negative count fails because the loop never runs.
bool OnlySmallPrimes(std::int64_t n) {
  for (const std::int64_t p : {2, 3, 5})
    while (n > 1 && n % p == 0) n /= p;
  return n == 1;
}

// Largest difference between the map's value at a grid point and at its image
// under any operation; fails the test when an image is not a grid point.
double LargestSymmetryDifference(const MapModel& m) {
  const GridMap& g = m.grid;
  const int n[3] = {g.nx, g.ny, g.nz};
  auto at = [&g](int x, int y, int z) {
    // Values are laid out with z slowest, then x, with y fastest.
    return g.values[(static_cast<std::size_t>(z) * g.nx + x) * g.ny + y];
  };
  double worst = 0;
  for (const SymOp& op : m.crystal.symOps) {
    for (int z = 0; z < g.nz; ++z)
      for (int y = 0; y < g.ny; ++y)
        for (int x = 0; x < g.nx; ++x) {
          const int p[3] = {x, y, z};
          int q[3];
          for (int r = 0; r < 3; ++r) {
            // The image coordinate in grid units of axis r: each fractional p[c]/n[c] is scaled by
            // n[r], so a rotation that mixes axes with unequal counts gives a non-integer here.
            double v = op.translation[r] * n[r];
            for (int c = 0; c < 3; ++c) v += op.rotation[r][c] * p[c] * double(n[r]) / n[c];
            const double whole = std::round(v);
            // Returning 1e30 also makes the caller's comparison fail, so an off-grid image is
            // never hidden by a small difference.
            if (std::fabs(v - whole) > 1e-3) {
              ADD_FAILURE() << "image of a grid point off the grid along axis " << r;
              return 1e30;
            }
            // The double modulo wraps negative images into 0..n-1, e.g. -3 on 40 points gives 37.
            q[r] = static_cast<int>(((static_cast<long>(whole) % n[r]) + n[r]) % n[r]);
          }
          worst = std::max(worst, double(std::fabs(at(x, y, z) - at(q[0], q[1], q[2]))));
        }
  }
  return worst;
}

AtomSite Site(const char* label, const char* type, float x, float y, float z) {
  AtomSite s;
  s.label = label;
  s.typeSymbol = type;
  s.x = x;
  s.y = y;
  s.z = z;
  s.uIso = 0.015f;
  return s;
}

}  // namespace

TEST(GridSizeTest, NoCoarserThanAskedAndFitForTheGroup) {
  struct Case {
    CellConstants cell;
    const char* group;
    float step;
    GridSize expected;  // zero entries: checked by the rules only
  };
  const Case cases[] = {
      // 10 A at the float nearest 0.2 takes 50 points, not 51.
      {{10, 10, 10, 90, 90, 90}, "P 1", 0.2f, {50, 50, 50}},
      // The measured case of 0.306/0.321/0.316 A for 0.3: now at most 0.3.
      {{11.03f, 7.38f, 12.0f, 90, 101.3f, 90}, "P 1 21/c 1", 0.3f, {0, 0, 0}},
      {{9.459f, 9.459f, 9.459f, 94.07f, 94.07f, 94.07f}, "R -3 m :R", 0.3f, {32, 32, 32}},
      {{13.7f, 13.7f, 15.1f, 90, 90, 120}, "R -3 :H", 0.25f, {0, 0, 0}},
      {{7.1f, 7.1f, 19.3f, 90, 90, 120}, "P 61 2 2", 0.3f, {0, 0, 0}},
      {{5.2f, 5.2f, 11.9f, 90, 90, 120}, "P 31 2 1", 0.3f, {0, 0, 0}},
      {{8.0f, 8.0f, 13.0f, 90, 90, 90}, "P 41 21 2", 0.35f, {0, 0, 0}},
      {{26.343f, 26.343f, 26.343f, 90, 90, 90}, "F d -3 m :2", 0.3f, {0, 0, 0}},
      {{5.451f, 5.451f, 5.451f, 90, 90, 90}, "F m -3 m", 0.1f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    const std::vector<SymOp> ops = SpaceGroupOperations(c.group);
    ASSERT_FALSE(ops.empty());
    const GridSize n = SymmetricGridSize(c.cell, ops, c.step);
    for (int e = 0; e < 3; ++e) {
      ASSERT_GT(n[e], 0);
      // The small relative margin absorbs float rounding in cell/n, so a count that exactly meets
      // the step passes.
      EXPECT_LE(c.cell[e] / n[e], c.step * (1 + 1e-6));
      EXPECT_TRUE(OnlySmallPrimes(n[e])) << n[e];
      if (c.expected[e] != 0) {
        EXPECT_EQ(n[e], c.expected[e]) << e;
      }
    }
    for (const SymOp& op : ops) {
      for (int r = 0; r < 3; ++r) {
        // A translation times the count must be whole, e.g. 1/2 on 50 points gives 25, or
        // equivalent points fall between grid points.
        const double t = op.translation[r] * n[r];
        EXPECT_NEAR(t, std::round(t), 1e-4) << r;
        for (int col = 0; col < 3; ++col)
          if (r != col && op.rotation[r][col] != 0) {
            EXPECT_EQ(n[r], n[col]);
          }
      }
    }
  }
  // Steps that give no grid.
  const std::vector<SymOp> p1 = SpaceGroupOperations("P 1");
  // Only the first entry is checked: a step of 6 on a 10 A edge gives 0 points, while a zero or
  // NaN step gives -1.
  EXPECT_EQ(SymmetricGridSize({10, 10, 10, 90, 90, 90}, p1, 6)[0], 0);
  EXPECT_EQ(SymmetricGridSize({10, 10, 10, 90, 90, 90}, p1, 0)[0], -1);
  EXPECT_EQ(SymmetricGridSize({10, 10, 10, 90, 90, 90}, p1, NAN)[0], -1);
  // 50 = 2·5² has only small primes yet is passed over for 54, so the second argument restricts
  // the count further; 7 rises to 8.
  EXPECT_EQ(FftFriendlyCount(49, 6), 54);
  EXPECT_EQ(FftFriendlyCount(7, 1), 8);
}

// Maps of real structures and of hand-made ones in trigonal, hexagonal,
// rhombohedral and cubic groups hold equal values at equivalent grid points.
TEST(GridSizeTest, MapsAreSymmetricOnTheirGrid) {
  struct FileCase {
    const char* structure;
    const char* reflections;
    float step;
  };
  const std::string data = std::string(ZELKA_TEST_DATA) + "/";
  for (const FileCase& c : {FileCase{"cod2013551_P-3m1/structure.cif",
                                     "cod2013551_P-3m1/calculated.fcf", 0.3f},
                            FileCase{"CaF2_Fm-3m/CaF2.fcf", "CaF2_Fm-3m/CaF2.fcf", 0.2f},
                            FileCase{"porous/CHA_SI.cif", "porous/CHA_SI.calculated.fcf", 0.3f}}) {
    SCOPED_TRACE(c.structure);
    MapModel m;
    AtomList atoms;
    ASSERT_TRUE(LoadStructure({data + c.structure, 0, data + c.reflections}, m, atoms).ok());
    m.grid.step = c.step;
    for (const MapCoefficient coef : {MapCoefficient::Fobs, MapCoefficient::Fcalc}) {
      const Status made = RequestMap(m, {coef});
      ASSERT_TRUE(made.ok()) << made.reason();
      const double range = std::max(std::fabs(m.grid.maxValue), std::fabs(m.grid.minValue));
      // The allowance is relative to the largest magnitude in the map, so it holds for any scale
      // of the data.
      EXPECT_LT(LargestSymmetryDifference(m), 2e-5 * range);
    }
  }
  struct HandCase {
    CellConstants cell;
    const char* group;
  };
  for (const HandCase& c : {HandCase{{7.1f, 7.1f, 19.3f, 90, 90, 120}, "P 61 2 2"},
                            HandCase{{13.7f, 13.7f, 15.1f, 90, 90, 120}, "R -3 :H"},
                            HandCase{{5.2f, 5.2f, 11.9f, 90, 90, 120}, "P 31 2 1"},
                            HandCase{{8.3f, 8.3f, 8.3f, 90, 90, 90}, "P 21 3"}}) {
    SCOPED_TRACE(c.group);
    MapModel m;
    m.crystal.SetCell(c.cell);
    m.crystal.symOps = SpaceGroupOperations(c.group);
    AtomList atoms;
    // Two atoms at arbitrary positions give the map no symmetry beyond that of the group.
    AppendSite(atoms, Site("Fe1", "Fe", 0.213f, 0.087f, 0.061f));
    AppendSite(atoms, Site("O1", "O", 0.402f, 0.311f, 0.177f));
    const Status phased = CalcReflectionsFromAtoms(m, atoms, 0.9);
    ASSERT_TRUE(phased.ok()) << phased.reason();
    // A coarse grid puts some equivalents beyond its limit: those
    // reflections are left out whole, so the map stays symmetric.
    for (const float step : {0.3f, 0.55f}) {
      m.grid.step = step;
      const Status made = RequestMap(m, {MapCoefficient::Fcalc});
      ASSERT_TRUE(made.ok()) << made.reason();
      const double range = std::max(std::fabs(m.grid.maxValue), std::fabs(m.grid.minValue));
      EXPECT_LT(LargestSymmetryDifference(m), 2e-5 * range) << step;
    }
  }
}

}  // namespace zelka
