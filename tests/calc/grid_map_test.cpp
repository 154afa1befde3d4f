#include "calc/grid_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <set>
#include <string>

#include "calc/map_request.h"
#include "files/cif_loading.h"
#include "core/structure_loading.h"
#include "model/crystal.h"
#include "model/space_group.h"
#include "view/density_probe.h"
#include "real_map.h"

namespace zelka {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Loads every group of a structure file, then the reflections of a reflection
// file, as a user would.
MapModel LoadPair(const std::string& dir, AtomList& atoms) {
  MapModel model;
  const std::string base = std::string(ZELKA_TEST_DATA) + "/" + dir;
  EXPECT_TRUE(
      LoadStructure({base + "/structure.cif", 0, base + "/calculated.fcf"}, model, atoms).ok());
  EXPECT_GT(model.reflections.count(), 0);
  return model;
}

// A model built by hand: cell, space group and reflections.
MapModel HandModel(std::array<float, 6> cell, const char* group) {
  MapModel model;
  model.crystal.SetCell(cell);
  model.crystal.symOps = SpaceGroupOperations(group);
  EXPECT_GT(model.crystal.operationCount(), 0) << group;
  return model;
}

void AddReflection(MapModel& model, Vec3i hkl, float fObs, float fCalc, float phase) {
  model.reflections.hkl.push_back(hkl);
  model.reflections.fobs.push_back(fObs);
  model.reflections.fcalc.push_back(fCalc);
  model.reflections.phases.push_back(phase);
}

enum class Coef { Fobs, Fcalc, Difference };

int Calc(MapModel& model, Coef coef, bool patterson, std::string* error = nullptr) {
  const MapCoefficient coefficient = coef == Coef::Fobs    ? MapCoefficient::Fobs
                                     : coef == Coef::Fcalc ? MapCoefficient::Fcalc
                                                           : MapCoefficient::Difference;
  const Status made =
      RequestMap(model, {coefficient, patterson ? MapKind::Patterson : MapKind::Fourier});
  if (error != nullptr) *error = made.reason();
  return made.ok() ? 1 : 0;
}

// The density written out independently in double precision: every reflection
// expanded over all operations (identity included), one term per distinct
// index triple up to Friedel's law, each term F/V cos(2 pi h'.x - phi(h')),
// with phi(h') = phi - 2 pi h.t. With `gridLimit`, terms beyond half the grid
// are left out as in the transform.
struct DirectTerm {
  Vec3i h;
  double amp;
  double phase;
};

std::vector<DirectTerm> DirectTerms(const MapModel& m, Coef coef, bool patterson, double k = 1) {
  const double rad = Pi / 180;
  const double ca = std::cos(m.crystal.cell()[3] * rad), cb = std::cos(m.crystal.cell()[4] * rad),
               cg = std::cos(m.crystal.cell()[5] * rad);
  const double volume = double(m.crystal.cell()[0]) * m.crystal.cell()[1] * m.crystal.cell()[2] *
                        std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
  std::vector<DirectTerm> terms;
  // These unique lists hold no equivalents: the Friedel weight is 2 unless the
  // mate is listed.
  const std::vector<float> w = FriedelWeights(m.reflections.hkl);
  for (int s = 0; s < m.reflections.count(); ++s) {
    double F = coef == Coef::Fobs    ? m.reflections.fobs[s]
               : coef == Coef::Fcalc ? m.reflections.fcalc[s]
                                     : k * m.reflections.fobs[s] - m.reflections.fcalc[s];
    const double phi = patterson ? 0.0 : m.reflections.phases[s] * rad;
    F = patterson ? 4 * w[s] * F * F : w[s] * F;
    std::set<Vec3i> seen;
    const Vec3i& h = m.reflections.hkl[s];
    for (int op = 0; op < m.crystal.operationCount(); ++op) {
      Vec3i h2;
      for (int e = 0; e < 3; ++e) {
        h2[e] = static_cast<int>(std::lround(h[0] * m.crystal.symOps[op].rotation[0][e] +
                                             h[1] * m.crystal.symOps[op].rotation[1][e] +
                                             h[2] * m.crystal.symOps[op].rotation[2][e]));
      }
      const Vec3i minus{-h2[0], -h2[1], -h2[2]};
      if (seen.count(h2) || seen.count(minus)) continue;
      seen.insert(h2);
      const auto& t = m.crystal.symOps[op].translation;
      const double shift = h[0] * double(t[0]) + h[1] * double(t[1]) + h[2] * double(t[2]);
      terms.push_back({h2, F / volume, patterson ? 0.0 : phi - 2 * Pi * shift});
    }
  }
  return terms;
}

double DirectSum(const std::vector<DirectTerm>& terms, const std::array<double, 3>& x,
                 const Vec3i* gridLimit) {
  double sum = 0;
  for (const auto& t : terms) {
    if (gridLimit != nullptr &&
        (std::abs(2 * t.h[0]) > (*gridLimit)[0] || std::abs(2 * t.h[1]) > (*gridLimit)[1] ||
         std::abs(2 * t.h[2]) > (*gridLimit)[2])) {
      continue;
    }
    sum += t.amp * std::cos(2 * Pi * (t.h[0] * x[0] + t.h[1] * x[1] + t.h[2] * x[2]) - t.phase);
  }
  return sum;
}

double MaxAbs(const MapModel& m) {
  return std::max(std::fabs(m.grid.maxValue), std::fabs(m.grid.minValue));
}

// Cartesian distance between two fractional points, nearest lattice image.
double CellDistance(const MapModel& m, std::array<double, 3> u, std::array<double, 3> v) {
  const double rad = Pi / 180;
  const double a = m.crystal.cell()[0], b = m.crystal.cell()[1], c = m.crystal.cell()[2];
  const double ca = std::cos(m.crystal.cell()[3] * rad), cb = std::cos(m.crystal.cell()[4] * rad),
               cg = std::cos(m.crystal.cell()[5] * rad);
  double best = 1e30;
  for (int i = -1; i <= 1; ++i) {
    for (int j = -1; j <= 1; ++j) {
      for (int l = -1; l <= 1; ++l) {
        double d[3] = {u[0] - v[0], u[1] - v[1], u[2] - v[2]};
        for (double& q : d) q -= std::round(q);
        d[0] += i, d[1] += j, d[2] += l;
        const double d2 = a * a * d[0] * d[0] + b * b * d[1] * d[1] + c * c * d[2] * d[2] +
                          2 * a * b * cg * d[0] * d[1] + 2 * a * c * cb * d[0] * d[2] +
                          2 * b * c * ca * d[1] * d[2];
        best = std::min(best, std::sqrt(d2));
      }
    }
  }
  return best;
}

// Fractional position of the grid point holding the greatest value.
std::array<double, 3> PeakPosition(const MapModel& m) {
  int best[3] = {0, 0, 0};
  float value = -1e30f;
  for (int z = 0; z < m.grid.nz; ++z) {
    for (int x = 0; x < m.grid.nx; ++x) {
      for (int y = 0; y < m.grid.ny; ++y) {
        if (m.grid.At(x, y, z) > value) {
          value = m.grid.At(x, y, z);
          best[0] = x, best[1] = y, best[2] = z;
        }
      }
    }
  }
  return {double(best[0]) / m.grid.nx, double(best[1]) / m.grid.ny, double(best[2]) / m.grid.nz};
}

TEST(ExpandReflectionTest, DistinctEquivalentsWithTheirShifts) {
  struct Case {
    const char* group;
    Vec3i hkl;
    int count;
  };
  const Case cases[] = {
      {"P 1", {1, 2, 3}, 1},        {"P -1", {1, 2, 3}, 1},  // the inversion gives the Friedel mate
      {"P 1 21/c 1", {1, 2, 3}, 2},                          // (h,k,l) and (-h,k,-l)
      {"P 1 21/c 1", {1, 0, 3}, 1},                          // (-h,0,-l) is the Friedel mate
      {"P 1 21/c 1", {0, 5, 0}, 1},                          // every image is (0,+-5,0)
      {"F m -3 m", {1, 1, 1}, 4},                            // the eight {111} in Friedel pairs
      {"F m -3 m", {1, 2, 3}, 24},  // the general form of m-3m, 48 in pairs
  };
  for (const auto& c : cases) {
    MapModel m = HandModel({10, 10, 10, 90, 90, 90}, c.group);
    const auto list = ExpandReflection(m.crystal.symOps, c.hkl);
    ASSERT_EQ(static_cast<int>(list.size()), c.count)
        << c.group << " " << c.hkl[0] << c.hkl[1] << c.hkl[2];
    EXPECT_EQ(list[0].hkl, c.hkl);
    EXPECT_EQ(list[0].shift, 0.0f);
    EXPECT_LE(c.count, m.crystal.operationCount());
    for (std::size_t i = 0; i < list.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        const Vec3i& u = list[i].hkl;
        const Vec3i& v = list[j].hkl;
        EXPECT_FALSE(u == v || (u[0] == -v[0] && u[1] == -v[1] && u[2] == -v[2]));
      }
    }
  }
  // In P 21/c the operation -x, y+1/2, -z+1/2 gives (-h, k, -l) with the
  // shift (k + l) / 2, reduced with its sign kept.
  MapModel m = HandModel({10, 10, 10, 90, 90, 90}, "P 1 21/c 1");
  auto list = ExpandReflection(m.crystal.symOps, {1, 2, 3});
  EXPECT_EQ(list[1].hkl, (Vec3i{-1, 2, -3}));
  EXPECT_FLOAT_EQ(list[1].shift, 0.5f);
  list = ExpandReflection(m.crystal.symOps, {1, -2, -3});
  EXPECT_EQ(list[1].hkl, (Vec3i{-1, -2, 3}));
  EXPECT_FLOAT_EQ(list[1].shift, -0.5f);
}

TEST(GridMapTest, GridSizeRule) {
  struct Case {
    float step;
    std::int64_t points;
  };
  // The float nearest 0.2 lies above 0.2, so 10 / 0.2f falls just below 50.
  for (const Case& c : {Case{0.15f, 67}, Case{0.2f, 50}, Case{0.1f, 100}, Case{0.25f, 40}}) {
    EXPECT_EQ(GridPointsAlongEdge(10, c.step), c.points) << c.step;
  }
  EXPECT_EQ(GridPointsAlongEdge(10, 6), 0);
  EXPECT_EQ(GridPointsAlongEdge(10, 0), -1);
  EXPECT_EQ(GridPointsAlongEdge(10, NAN), -1);

  // The map's grid: 50, 63 and 35 points at least, rounded up to counts of
  // small prime factors.
  MapModel m = HandModel({10, 12.5f, 7, 90, 90, 90}, "P 1");
  AddReflection(m, {1, 0, 0}, 5, 5, 0);
  m.grid.step = 0.2f;
  ASSERT_EQ(Calc(m, Coef::Fobs, false), 1);
  EXPECT_EQ(m.grid.nx, 50);
  EXPECT_EQ(m.grid.ny, 64);
  EXPECT_EQ(m.grid.nz, 36);
  EXPECT_EQ(m.grid.values.size(), 50u * 64u * 36u);

  EXPECT_TRUE(IsGridStepAcceptable(m.crystal.cell(), 0.15f));
  EXPECT_FALSE(IsGridStepAcceptable(m.crystal.cell(), 0.01f));
  EXPECT_FALSE(IsGridStepAcceptable(m.crystal.cell(), 1.75f));  // not below 7 / 4
  EXPECT_TRUE(IsGridStepAcceptable(m.crystal.cell(), 1.74f));
}

TEST(GridMapTest, TransformEqualsDirectSumOnRealData) {
  AtomList atoms;
  MapModel m = LoadPair("cod2013551_P-3m1", atoms);
  ASSERT_EQ(m.crystal.operationCount(), 12);
  m.grid.fobsScale = 1.3f;
  struct Case {
    Coef coef;
    bool patterson;
  };
  for (const Case& c : {Case{Coef::Fobs, false}, Case{Coef::Fcalc, false},
                        Case{Coef::Difference, false}, Case{Coef::Fcalc, true}}) {
    m.grid.step = 0.15f;
    std::string error;
    ASSERT_EQ(Calc(m, c.coef, c.patterson, &error), 1) << error;
    const auto terms = DirectTerms(m, c.coef, c.patterson, m.grid.fobsScale);
    EXPECT_EQ(m.terms.count(), static_cast<int>(terms.size()));
    const Vec3i limit{m.grid.nx, m.grid.ny, m.grid.nz};
    const double tolerance = 2e-5 * MaxAbs(m) + 1e-5;
    int compared = 0;
    for (int z = 0; z < m.grid.nz; z += 3) {
      for (int y = 0; y < m.grid.ny; y += 5) {
        for (int x = 0; x < m.grid.nx; x += 2) {
          const double expected = DirectSum(
              terms, {double(x) / m.grid.nx, double(y) / m.grid.ny, double(z) / m.grid.nz}, &limit);
          ASSERT_NEAR(m.grid.At(x, y, z), expected, tolerance) << x << " " << y << " " << z;
          ++compared;
        }
      }
    }
    EXPECT_GT(compared, 500);
    EXPECT_EQ(m.grid.kind, c.patterson ? MapKind::Patterson : MapKind::Fourier);
    EXPECT_FLOAT_EQ(m.grid.scale, 512 / static_cast<float>(MaxAbs(m)));
    EXPECT_EQ(m.display.densityScale, m.grid.scale);
  }
}

TEST(GridMapTest, FourierSummationEqualsDirectSumWithinQuantisation) {
  AtomList atoms;
  MapModel m = LoadPair("cod2004924_P21c", atoms);
  m.grid.step = 0.5f;  // the point summation uses every term, inside the grid or not
  ASSERT_EQ(Calc(m, Coef::Fcalc, false), 1);
  const auto terms = DirectTerms(m, Coef::Fcalc, false);
  double ampSum = 0, ampMax = 0;
  for (const auto& t : terms) {
    ampSum += std::fabs(t.amp);
    ampMax = std::max(ampMax, std::fabs(t.amp));
  }
  // One frame pixel is 1/1024 of each cell edge.
  Mat3f toFraction{};
  for (int i = 0; i < 3; ++i) toFraction[i][i] = 1.0f / 1024;
  const double points[][3] = {{0.15358, 0.00811, 0.95188},
                              {0.1, 0.2, 0.3},
                              {-0.37, 1.42, 0.5},
                              {0.6, 0.25, 0.81},
                              {0.98, 0.5, 0.02}};
  for (const auto& p : points) {
    SCOPED_TRACE(p[0]);
    const Vec3f point{float(p[0] * 1024), float(p[1] * 1024), float(p[2] * 1024)};
    const double value = FourierValueAt(m.terms, toFraction, point, 0, 0);
    // The same sum with the position and each phase on the 1/1024 lattice.
    long X[3];
    for (int i = 0; i < 3; ++i) X[i] = std::lround(p[i] * 1024);
    double quantisedSum = 0;
    for (const auto& t : terms) {
      const double phaseIndex = std::round(-t.phase / (2 * Pi) * 1024);
      quantisedSum +=
          t.amp *
          std::cos(2 * Pi * (t.h[0] * X[0] + t.h[1] * X[1] + t.h[2] * X[2] + phaseIndex) / 1024);
    }
    EXPECT_NEAR(value, quantisedSum, 1e-4 * ampSum + 2 * Pi / 1024 * ampMax);
    // And the exact sum at the quantised point, off by at most half a phase step per term.
    const std::array<double, 3> onLattice{X[0] / 1024.0, X[1] / 1024.0, X[2] / 1024.0};
    EXPECT_NEAR(value, DirectSum(terms, onLattice, nullptr), ampSum * Pi / 1024 + 1e-4 * ampSum);
  }
  // The tight tolerance is small beside the density at the copper atom.
  EXPECT_GT(DirectSum(terms, {0.15358, 0.00811, 0.95188}, nullptr),
            50 * (1e-4 * ampSum + 2 * Pi / 1024 * ampMax));
}

TEST(GridMapTest, CalculatedAndObservedMapsPeakAtTheHeavyAtom) {
  AtomList atoms;
  MapModel m = LoadPair("cod2004924_P21c", atoms);
  ASSERT_EQ(m.crystal.operationCount(), 4);
  const AtomSite* cu = nullptr;
  for (const auto& site : atoms.sites) {
    if (site.label == "Cu") cu = &site;
  }
  ASSERT_NE(cu, nullptr);
  m.grid.step = 0.25f;
  for (Coef coef : {Coef::Fcalc, Coef::Fobs, Coef::Difference}) {
    m.grid.fobsScale = 2;  // 2 Fobs - Fcalc looks like the structure
    ASSERT_EQ(Calc(m, coef, false), 1);
    const auto peak = PeakPosition(m);
    double nearest = 1e30;
    for (int op = 0; op < m.crystal.operationCount(); ++op) {
      std::array<double, 3> image;
      for (int i = 0; i < 3; ++i) {
        image[i] = m.crystal.symOps[op].translation[i] +
                   m.crystal.symOps[op].rotation[i][0] * cu->x +
                   m.crystal.symOps[op].rotation[i][1] * cu->y +
                   m.crystal.symOps[op].rotation[i][2] * cu->z;
      }
      nearest = std::min(nearest, CellDistance(m, peak, image));
    }
    EXPECT_LT(nearest, 0.25) << static_cast<int>(coef);
  }
  // With k = 1 the difference map is flat beside the structure.
  ASSERT_EQ(Calc(m, Coef::Fcalc, false), 1);
  const double structureMax = m.grid.maxValue;
  m.grid.fobsScale = 1;
  ASSERT_EQ(Calc(m, Coef::Difference, false), 1);
  EXPECT_LT(MaxAbs(m), 0.2 * structureMax);
}

TEST(GridMapTest, SymmetryEquivalentPointsHaveEqualValues) {
  AtomList atoms;
  MapModel m = LoadPair("cod2004924_P21c", atoms);
  m.grid.step = 0.3f;
  ASSERT_EQ(Calc(m, Coef::Fobs, false), 1);
  // Grids are even, so the half translations of P 21/c map grid points onto grid points.
  const double tolerance = 1e-4 * MaxAbs(m);
  int checked = 0;
  for (int op = 1; op < m.crystal.operationCount(); ++op) {
    const auto& R = m.crystal.symOps[op].rotation;
    const auto& t = m.crystal.symOps[op].translation;
    const int n[3] = {m.grid.nx, m.grid.ny, m.grid.nz};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j)
        ASSERT_TRUE(i == j || R[i][j] == 0);  // the rotations of P 21/c are diagonal
    }
    for (int z = 0; z < m.grid.nz; z += 2) {
      for (int y = 0; y < m.grid.ny; y += 3) {
        for (int x = 0; x < m.grid.nx; x += 5) {
          const int p[3] = {x, y, z};
          int q[3];
          for (int i = 0; i < 3; ++i) {
            const int v =
                static_cast<int>(R[i][i]) * p[i] + static_cast<int>(std::lround(t[i] * n[i]));
            q[i] = ((v % n[i]) + n[i]) % n[i];
          }
          ASSERT_NEAR(m.grid.At(x, y, z), m.grid.At(q[0], q[1], q[2]), tolerance);
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 1000);
}

TEST(GridMapTest, PattersonPeaksAtTheOriginAndIsSymmetric) {
  AtomList atoms;
  MapModel m = LoadPair("cod2004924_P21c", atoms);
  m.grid.step = 0.3f;
  ASSERT_EQ(Calc(m, Coef::Fobs, true), 1);
  EXPECT_EQ(m.grid.kind, MapKind::Patterson);
  EXPECT_EQ(m.grid.maxValue, m.grid.At(0, 0, 0));
  for (int t = 0; t < m.terms.count(); ++t) {
    ASSERT_EQ(m.terms.phase[t], 0.0f);
    ASSERT_EQ(m.terms.phaseIndex[t], 0);
  }
  for (int x : {1, 7, 13}) {
    EXPECT_NEAR(m.grid.At(x, 3, 5), m.grid.At(m.grid.nx - x, m.grid.ny - 3, m.grid.nz - 5),
                1e-4 * m.grid.maxValue);
  }
  // An ordinary map afterwards clears the flag.
  ASSERT_EQ(Calc(m, Coef::Fobs, false), 1);
  EXPECT_EQ(m.grid.kind, MapKind::Fourier);
}

TEST(GridMapTest, PattersonWithoutPhasesOnly) {
  MapModel m = HandModel({10, 10, 10, 90, 90, 90}, "P 1 21/c 1");
  AddReflection(m, {1, 2, 3}, 10, 9, 0);
  AddReflection(m, {2, 0, 1}, 7, 6, 0);
  m.reflections.phases.clear();
  std::string error;
  EXPECT_EQ(Calc(m, Coef::Fobs, false, &error), 0);
  EXPECT_NE(error.find("phases"), std::string::npos) << error;
  EXPECT_EQ(m.grid.calculated, 0);
  ASSERT_EQ(Calc(m, Coef::Fobs, true, &error), 1) << error;
  EXPECT_EQ(m.terms.count(), 3);
  // F <- 4 w F^2 over the volume, phase 0; w = 2, no mate is listed.
  EXPECT_FLOAT_EQ(m.terms.amplitude[0], 4 * 2 * 10 * 10 / 1000.0f);
  EXPECT_FLOAT_EQ(m.grid.maxValue, m.grid.At(0, 0, 0));
  EXPECT_NEAR(m.grid.maxValue, 4 * (2 * 200.0 + 98) / 1000.0, 1e-5);
}

TEST(GridMapTest, TermsKeepReflectionOrderAndPhaseIndex) {
  MapModel m = HandModel({10, 10, 10, 90, 90, 90}, "P 1 21/c 1");
  AddReflection(m, {1, 2, 3}, 10, 9, 90);
  AddReflection(m, {1, 0, 3}, 4, 3, -45);
  ASSERT_EQ(Calc(m, Coef::Fcalc, false), 1);
  ASSERT_EQ(m.terms.count(), 3);
  EXPECT_EQ(m.terms.hkl[0], (Vec3i{1, 2, 3}));
  EXPECT_EQ(m.terms.hkl[1], (Vec3i{-1, 2, -3}));
  EXPECT_EQ(m.terms.hkl[2], (Vec3i{1, 0, 3}));
  EXPECT_FLOAT_EQ(m.terms.amplitude[0], 2 * 9 / 1000.0f);  // w F, no mate listed
  // phi = 90 degrees: psi = -pi/2, a quarter turn back.
  EXPECT_NEAR(m.terms.phase[0], -Pi / 2, 1e-5);
  EXPECT_EQ(m.terms.phaseIndex[0], -256);
  // The equivalent carries the shift of half a turn: 0.5 - 0.25 turns.
  EXPECT_NEAR(m.terms.phase[1], Pi - Pi / 2, 1e-5);
  EXPECT_EQ(m.terms.phaseIndex[1], 256);
  EXPECT_EQ(m.terms.phaseIndex[2], 128);
  for (int i = 0; i < 1024; i += 37)
    EXPECT_NEAR(CosineTable()[i], std::cos(i * 6.283185 / 1024), 1e-7);
}

TEST(GridMapTest, ReflectionsOnTheNyquistElementAreLeftOut) {
  // h = 20 and -20 fall on one element of 40 points; in a group whose
  // operations carry such a term to one inside the grid, keeping it would
  // break the map's symmetry, so the reflection is left out whole.
  MapModel m = HandModel({10, 10, 10, 90, 90, 90}, "P 1");
  m.grid.step = 0.25f;  // 40 points per edge
  AddReflection(m, {20, 0, 0}, 1, 1, 0);
  AddReflection(m, {-20, 0, 0}, 3, 3, 0);
  AddReflection(m, {1, 0, 0}, 2, 2, 0);
  ASSERT_EQ(Calc(m, Coef::Fobs, false), 1);
  ASSERT_EQ(m.grid.nx, 40);
  // 2 * 2/V cos(2 pi x) alone.
  EXPECT_NEAR(m.grid.At(0, 0, 0), 0.004, 1e-7);
  EXPECT_NEAR(m.grid.At(10, 5, 9), 0, 1e-7);
  EXPECT_NEAR(m.grid.At(20, 5, 9), -0.004, 1e-7);
  EXPECT_EQ(m.terms.count(), 3);  // all kept for the point summation
}

TEST(GridMapTest, TermsBeyondTheGridGiveAZeroMap) {
  MapModel m = HandModel({10, 10, 10, 90, 90, 90}, "P 1");
  m.grid.step = 0.25f;
  AddReflection(m, {21, 0, 0}, 5, 5, 0);
  ASSERT_EQ(Calc(m, Coef::Fobs, false), 1);
  EXPECT_EQ(m.grid.minValue, 0);
  EXPECT_EQ(m.grid.maxValue, 0);
  EXPECT_EQ(m.grid.scale, 0);
  EXPECT_EQ(m.grid.calculated, 1);
  EXPECT_EQ(m.terms.count(), 1);  // kept for the point summation
}

TEST(GridMapTest, SumsBeyondTheFloatRangeAreRefused) {
  // Each term is finite; their sum at the origin is not.
  MapModel m = HandModel({1, 1, 1, 90, 90, 90}, "P 1");
  m.grid.step = 0.2f;
  AddReflection(m, {1, 0, 0}, 3e38f, 3e38f, 0);
  AddReflection(m, {0, 1, 0}, 3e38f, 3e38f, 0);
  std::string error;
  EXPECT_EQ(Calc(m, Coef::Fobs, false, &error), 0);
  EXPECT_NE(error.find("out of range"), std::string::npos) << error;
  EXPECT_EQ(m.grid.calculated, 0);
  EXPECT_TRUE(m.grid.values.empty());
}

class GridMapRefusalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model = HandModel({40, 40, 40, 90, 90, 90}, "P 1 21/c 1");
    AddReflection(model, {1, 2, 3}, 10, 9, 30);
    AddReflection(model, {2, 0, 1}, 7, 6, 180);
    model.grid.step = 1.0f;
    ASSERT_EQ(Calc(model, Coef::Fobs, true), 1);
    before = model;
  }

  // Everything the calculation owns is as it was.
  void ExpectUnchanged() {
    EXPECT_EQ(model.grid.nx, before.grid.nx);
    EXPECT_EQ(model.grid.ny, before.grid.ny);
    EXPECT_EQ(model.grid.nz, before.grid.nz);
    EXPECT_EQ(model.grid.values, before.grid.values);
    EXPECT_EQ(model.grid.minValue, before.grid.minValue);
    EXPECT_EQ(model.grid.maxValue, before.grid.maxValue);
    EXPECT_EQ(model.grid.scale, before.grid.scale);
    EXPECT_EQ(model.display.densityScale, before.display.densityScale);
    EXPECT_EQ(model.grid.calculated, before.grid.calculated);
    EXPECT_EQ(model.grid.kind, before.grid.kind);
    EXPECT_EQ(model.terms.count(), before.terms.count());
    EXPECT_EQ(model.terms.hkl, before.terms.hkl);
    EXPECT_EQ(model.terms.amplitude, before.terms.amplitude);
    EXPECT_EQ(model.terms.phaseIndex, before.terms.phaseIndex);
  }

  MapModel model;
  MapModel before;
};

TEST_F(GridMapRefusalTest, GridTooLargeForMemoryIsRefusedAtOnce) {
  // 3645 to 3750 points per edge, some 211 GB of map and transform (4.13 a point)
  model.grid.step = 0.011f;
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Calc(model, Coef::Fobs, false, &error), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_NE(error.find("3645 x 3750 x 3750"), std::string::npos) << error;
  EXPECT_NE(error.find("51257812500 points"), std::string::npos) << error;
  EXPECT_NE(error.find("211547826570 bytes"), std::string::npos) << error;
  ExpectUnchanged();
}

TEST_F(GridMapRefusalTest, UnusableInputsAreRefused) {
  struct Case {
    const char* name;
    void (*spoil)(MapModel&);
    Coef coef;
    const char* words;
  };
  const Case cases[] = {
      {"degenerate cell",
       [](MapModel& m) {
         m.crystal.SetCell({40, 40, 40, 120, 120, 120});
       },
       Coef::Fobs, "degenerate"},
      {"no reflections",
       [](MapModel& m) {
         m.reflections.hkl.clear();
         m.reflections.hkl.clear();
       },
       Coef::Fobs, "No reflections"},
      {"no Fobs", [](MapModel& m) { m.reflections.fobs.clear(); }, Coef::Fobs, "no Fobs"},
      {"no Fcalc for the difference", [](MapModel& m) { m.reflections.fcalc.clear(); },
       Coef::Difference, "no Fcalc"},
      {"step gives no grid", [](MapModel& m) { m.grid.step = 25; }, Coef::Fobs, "gives no grid"},
      {"step not a number", [](MapModel& m) { m.grid.step = NAN; }, Coef::Fobs, "gives no grid"},
      {"step zero", [](MapModel& m) { m.grid.step = 0; }, Coef::Fobs, "gives no grid"},
      {"phase not a number", [](MapModel& m) { m.reflections.phases[1] = NAN; }, Coef::Fobs,
       "Reflection 2 (2 0 1)"},
      {"index beyond any file", [](MapModel& m) { m.reflections.hkl[0][2] = -2147483647 - 1; },
       Coef::Fobs, "out of range"},
      {"amplitude infinite", [](MapModel& m) { m.reflections.fcalc[0] = INFINITY; },
       Coef::Difference, "out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.spoil(model);
    std::string error;
    EXPECT_EQ(Calc(model, c.coef, false, &error), 0);
    EXPECT_NE(error.find(c.words), std::string::npos) << error;
    ExpectUnchanged();
  }
  SetUp();
  {
    SCOPED_TRACE("Patterson of an amplitude whose square leaves the float range");
    model.reflections.fobs[0] = 1e38f;
    std::string error;
    EXPECT_EQ(Calc(model, Coef::Fobs, true, &error), 0);
    EXPECT_NE(error.find("Reflection 1 (1 2 3)"), std::string::npos) << error;
    ExpectUnchanged();
  }
  SetUp();
  EXPECT_EQ(Calc(model, Coef::Fobs, false, nullptr), 1);  // no message asked for
}

}  // namespace

}  // namespace zelka

namespace zelka {
namespace {

// Cancelled at any of its progress reports, the calculation stops,
// cancelled; it writes only into its result, so the map held stays whole.
TEST(GridMapTest, CancelledAtEveryReportStops) {
  const MapModel model = RealMap("cod2004924_P21c/structure.cif", "cod2004924_P21c/calculated.fcf", 0.3f, false);
  const MapRequest request{MapCoefficient::Fcalc, MapKind::Fourier, 0.2f, 0};
  int reports = 0;
  {
    CalcProgress counting;
    counting.report = [&](double) { ++reports; };
    ASSERT_TRUE(CalculateGridMap(model.crystal, model.reflections, request, counting).ok());
  }
  ASSERT_GE(reports, 3);
  for (int at = 1; at <= reports; ++at) {
    std::atomic<bool> cancel{false};
    CalcProgress progress;
    progress.cancel = &cancel;
    int seen = 0;
    progress.report = [&](double) {
      if (++seen == at) cancel = true;
    };
    const auto made = CalculateGridMap(model.crystal, model.reflections, request, progress);
    // The last report comes when nothing is left to stop.
    if (at < reports) {
      ASSERT_FALSE(made.ok()) << "report " << at;
      EXPECT_TRUE(made.cancelled());
    }
  }
}

}  // namespace
}  // namespace zelka
