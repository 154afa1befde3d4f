// The minimum functions of real Patterson maps against their definition,
// evaluated in exact rational arithmetic with the operations taken from
// gemmi's own table.
#include <gemmi/symmetry.hpp>
#include <gtest/gtest.h>

#include <random>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "calc/map_request.h"
#include "calc/minimum_function.h"
#include "files/cif_loading.h"
#include "model/space_group.h"
#include "real_map.h"

namespace zelka {

namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int Wrap(std::int64_t v, int n) { return static_cast<int>(((v % n) + n) % n); }

// The model's operations in gemmi's integer form (rotation and translation
// scaled by 24), to check that the reference uses the same group.
std::set<std::array<int, 12>> ModelOps(const MapModel& model) {
  std::set<std::array<int, 12>> ops;
  for (const SymOp& o : model.crystal.symOps) {
    std::array<int, 12> op{};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) op[i * 3 + j] = static_cast<int>(std::lround(24 * o.rotation[i][j]));
      op[9 + i] = Wrap(std::lround(24 * o.translation[i]), 24);
    }
    ops.insert(op);
  }
  return ops;
}

std::set<std::array<int, 12>> GemmiOps(const gemmi::GroupOps& group) {
  std::set<std::array<int, 12>> ops;
  for (const gemmi::Op& op : group) {
    std::array<int, 12> v{};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) v[i * 3 + j] = op.rot[i][j];
      v[9 + i] = Wrap(op.tran[i], 24);
    }
    ops.insert(v);
  }
  return ops;
}

// The grid index along axis e of the vector p - (R x + t), x = m / n (a grid
// point), p = i / n: the whole part of n_e times the vector reduced into the
// cell, from numerators over 24 nx ny nz.
int ExactIndex(const std::array<int, 12>& op, int e, const int n[3], const int i[3],
               const int m[3]) {
  const std::int64_t d = 24LL * n[0] * n[1] * n[2];
  std::int64_t num = i[e] * (d / n[e]) - op[9 + e] * (d / 24);
  for (int j = 0; j < 3; ++j) num -= (op[e * 3 + j] / 24) * m[j] * (d / n[j]);
  return Wrap(FloorDiv(num * n[e], d), n[e]);
}

struct Mismatches {
  int exact = 0;      // values not equal to the definition's
  int large = 0;      // differing by more than 0.1 % of the Patterson maximum
  std::string first;  // the first such point
};

// Compares the model's minimum function with the definition over the given
// operations; image: the atom at grid point m (all operations), else the
// symmetry minimum function (p - R p - t, every operation but the identity).
Mismatches Compare(const MapModel& patterson, const MapModel& result,
                   const std::set<std::array<int, 12>>& ops, bool image, const int m[3]) {
  const int n[3] = {patterson.grid.nx, patterson.grid.ny, patterson.grid.nz};
  const std::array<int, 12> identity = {24, 0, 0, 0, 24, 0, 0, 0, 24, 0, 0, 0};
  Mismatches out;
  int i[3];
  for (i[0] = 0; i[0] < n[0]; ++i[0])
    for (i[1] = 0; i[1] < n[1]; ++i[1])
      for (i[2] = 0; i[2] < n[2]; ++i[2]) {
        float expected = patterson.grid.maxValue;
        for (const auto& op : ops) {
          if (!image && op == identity) continue;
          int g[3];
          for (int e = 0; e < 3; ++e) g[e] = ExactIndex(op, e, n, i, image ? m : i);
          expected = std::min(expected, patterson.grid.At(g[0], g[1], g[2]));
        }
        const float got = result.grid.At(i[0], i[1], i[2]);
        if (got != expected) {
          if (out.exact == 0)
            out.first = std::to_string(i[0]) + " " + std::to_string(i[1]) + " " +
                        std::to_string(i[2]) + ": " + std::to_string(got) + " instead of " +
                        std::to_string(expected);
          ++out.exact;
          if (std::fabs(got - expected) > 1e-3f * patterson.grid.maxValue) ++out.large;
        }
      }
  return out;
}

struct RealCase {
  const char* name;
  const char* structure;    // below the test data folder; empty: all from `reflections`
  const char* reflections;
  float step;
  const char* hall;  // the group's Hall symbol, for gemmi's table
  std::array<int, 3> atom;  // grid point of the atom for the image minimum function
};

MapModel PattersonOf(const RealCase& c) {
  if (c.structure[0] != '\0') return RealMap(c.structure, c.reflections, c.step, true);
  MapModel model;
  AtomList atoms;
  auto reader = ReadCifFile(std::string(ZELKA_TEST_DATA) + "/" + c.reflections);
  EXPECT_TRUE(reader);
  if (!reader) return model;
  reader->ReadBlock();
  LoadChosenData(*reader, model, atoms, {true, true, true, true});
  model.grid.step = c.step;
  {
    const Status made = RequestMap(model, MapChoice{MapCoefficient::Fcalc, MapKind::Patterson, {}, {}});
    EXPECT_TRUE(made.ok()) << made.reason();
  }
  return model;
}

class MinimumFunctionReferenceTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(MinimumFunctionReferenceTest, EveryGridPointReadsThePointTheDefinitionNames) {
  const RealCase& c = GetParam();
  const MapModel patterson = PattersonOf(c);
  ASSERT_TRUE(patterson.grid.HoldsMap());
  const auto ops = GemmiOps(gemmi::symops_from_hall(c.hall));
  ASSERT_EQ(ModelOps(patterson), ops) << "the file's group is not " << c.hall;

  MapModel symmetry = patterson;
  ASSERT_TRUE(CalcMinimumFunction(symmetry.grid, symmetry.crystal.symOps, MinimumFunction::Symmetry, {}).ok());
  const int none[3] = {0, 0, 0};
  const Mismatches s = Compare(patterson, symmetry, ops, false, none);
  EXPECT_EQ(s.exact, 0) << s.large << " differ by more than 0.1 % of the maximum; first at "
                        << s.first;

  // An atom on a grid point given as the nearest floats (1/3 is not one).
  const int m[3] = {c.atom[0], c.atom[1], c.atom[2]};
  MapModel image = patterson;
  ASSERT_TRUE(CalcMinimumFunction(image.grid, image.crystal.symOps, MinimumFunction::Image,
                                {static_cast<float>(m[0]) / patterson.grid.nx,
                                 static_cast<float>(m[1]) / patterson.grid.ny,
                                 static_cast<float>(m[2]) / patterson.grid.nz}).ok());
  const Mismatches im = Compare(patterson, image, ops, true, m);
  EXPECT_EQ(im.exact, 0) << im.large << " differ by more than 0.1 % of the maximum; first at "
                         << im.first;
}

TEST(MinimumFunctionReferenceTest, AxesMixedWithDifferentPointCountsStayExact) {
  // A cubic group on a grid of 12 x 16 x 20 points (a cell edited by hand):
  // the rotations carry i / 16 onto an axis of 12 points.
  MapModel model;
  model.crystal.SetCell({10, 10, 10, 90, 90, 90});
  model.crystal.symOps = SpaceGroupOperations("P 21 3");
  ASSERT_EQ(model.crystal.operationCount(), 12);
  model.grid.Resize(12, 16, 20);
  std::mt19937 random(5);
  std::uniform_real_distribution<float> value(-5, 40);
  for (float& v : model.grid.values) v = value(random);
  model.grid.maxValue = 40;
  model.grid.calculated = true;
  model.grid.kind = MapKind::Patterson;
  MapModel result = model;
  ASSERT_TRUE(CalcMinimumFunction(result.grid, result.crystal.symOps, MinimumFunction::Symmetry, {}).ok());
  const int none[3] = {0, 0, 0};
  const Mismatches s =
      Compare(model, result, GemmiOps(gemmi::symops_from_hall("P 2ac 2ab 3")), false, none);
  EXPECT_EQ(s.exact, 0) << s.first;
}

// CaF2 at 0.15 A: a 36^3 grid; the cod2004924 cell at 0.25 A: 30 x 54 x 52;
// MgI2 on hexagonal axes at 0.17 A: 24 x 24 x 40.
INSTANTIATE_TEST_SUITE_P(
    RealGroups, MinimumFunctionReferenceTest,
    ::testing::Values(
        RealCase{"CaF2_Fm-3m", "", "CaF2_Fm-3m/CaF2.fcf", 0.15f, "-F 4 2 3", {12, 6, 21}},
        RealCase{"P21c", "cod2004924_P21c/structure.cif", "cod2004924_P21c/calculated.fcf", 0.25f,
                 "-P 2ybc", {10, 9, 13}},
        RealCase{"P-3m1", "cod2013551_P-3m1/structure.cif", "cod2013551_P-3m1/calculated.fcf",
                 0.17f, "-P 3 2\"", {8, 16, 10}}),
    [](const ::testing::TestParamInfo<RealCase>& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace

}  // namespace zelka
