// Hard-sphere occupancy and the largest empty sphere on real frameworks,
// against a brute-force search written here and the published figures.
#include "calc/cell_metric.h"
#include "calc/hard_sphere_pores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "files/cif_loading.h"
#include "test_structure.h"

namespace zelka {

namespace {

using zelka::AtomStructure;


using Point = std::array<double, 3>;

Point Cartesian(const Mat3d& A, const Vec3d& f) {
  return {A[0][0] * f[0] + A[0][1] * f[1] + A[0][2] * f[2], A[1][1] * f[1] + A[1][2] * f[2],
          A[2][2] * f[2]};
}

// Shortest distance between two fractional positions over the 27 nearest
// lattice translations of their difference.
double PeriodicDistance(const Mat3d& A, const Vec3d& p, const Vec3d& q) {
  Vec3d d;
  for (int e = 0; e < 3; ++e) d[e] = (p[e] - q[e]) - std::round(p[e] - q[e]);
  double best = 1e300;
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j)
      for (int k = -1; k <= 1; ++k) {
        const Point c = Cartesian(A, {d[0] + i, d[1] + j, d[2] + k});
        best = std::min(best, c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
      }
  return std::sqrt(best);
}

struct Framework {
  const char* file;
  double publishedDiameter;  // on a 0.2 A grid, independent computation
  double publishedPorosity;  // percent
  bool bruteForceOccupancy;  // small enough to test every point against every atom
};

class RealFramework : public ::testing::TestWithParam<Framework> {};

TEST_P(RealFramework, LargestSphereMatchesBruteForceAndPublishedFigure) {
  const AtomStructure s = LoadTestStructure(GetParam().file);
  ASSERT_FALSE(s.sites.empty());
  zelka::SphereOptions options;  // UFF sigma / 2, no probe, 0.2 A
  auto pores = zelka::CalcHardSpherePores(s, options);
  ASSERT_TRUE(pores) << pores.reason();
  const zelka::SphereGrid& g = pores->grid;
  const Mat3d A = zelka::OrthogonalisationMatrix(s.cell);
  auto fraction = [&](int x, int y, int z) {
    return Vec3d{static_cast<double>(x) / g.n[0], static_cast<double>(y) / g.n[1],
                 static_cast<double>(z) / g.n[2]};
  };

  if (GetParam().bruteForceOccupancy) {
    // Every atom of the cell, found here by applying each operation.
    std::vector<std::pair<Vec3d, double>> atoms;
    for (const auto& site : s.sites) {
      const double r = *zelka::AtomicRadius(site.element, zelka::RadiusTable::UffHalfSigma);
      for (const auto& op : s.operations) {
        Vec3d x;
        for (int e = 0; e < 3; ++e) {
          x[e] = op.translation[e];
          for (int k = 0; k < 3; ++k) x[e] += op.rotation[e][k] * site.position[k];
        }
        bool seen = false;
        for (const auto& a : atoms) seen = seen || PeriodicDistance(A, a.first, x) < 0.01;
        if (!seen) atoms.push_back({x, r});
      }
    }
    std::size_t differ = 0;
    for (int z = 0; z < g.n[2]; ++z)
      for (int y = 0; y < g.n[1]; ++y)
        for (int x = 0; x < g.n[0]; ++x) {
          bool inside = false;
          for (const auto& a : atoms)
            if (PeriodicDistance(A, fraction(x, y, z), a.first) < a.second) {
              inside = true;
              break;
            }
          differ += inside != (g.occupied[g.Index(x, y, z)] != 0);
        }
    EXPECT_EQ(differ, 0u);
  }

  // Brute force: for each empty point the nearest occupied point, stopping
  // early once it is nearer than the best so far (points in random order).
  std::vector<Vec3d> occupied, empty;
  for (int z = 0; z < g.n[2]; ++z)
    for (int y = 0; y < g.n[1]; ++y)
      for (int x = 0; x < g.n[0]; ++x)
        (g.occupied[g.Index(x, y, z)] ? occupied : empty).push_back(fraction(x, y, z));
  std::mt19937 random(7);
  std::shuffle(occupied.begin(), occupied.end(), random);
  std::shuffle(empty.begin(), empty.end(), random);
  double best = 0;
  for (const Vec3d& p : empty) {
    double nearest = 1e300;
    for (const Vec3d& q : occupied) {
      nearest = std::min(nearest, PeriodicDistance(A, p, q));
      if (nearest <= best) break;
    }
    best = std::max(best, nearest);
  }
  EXPECT_NEAR(pores->largestRadius, best, 1e-9);

  const double diameter = 2 * pores->largestRadius;
  std::printf("%s: grid %d x %d x %d, largest cavity diameter %.3f A (published %.2f), "
              "porosity %.2f %% (published %.2f)\n",
              GetParam().file, g.n[0], g.n[1], g.n[2], diameter, GetParam().publishedDiameter,
              100 * pores->porosity, GetParam().publishedPorosity);
  EXPECT_NEAR(diameter, GetParam().publishedDiameter, 0.01);  // published to 2 decimals
  EXPECT_NEAR(100 * pores->porosity, GetParam().publishedPorosity, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Frameworks, RealFramework,
                         ::testing::Values(Framework{"porous/BPH_P1.cif", 8.39, 53.15, true},
                                           Framework{"porous/CHA_SI.cif", 6.92, 54.39, true},
                                           Framework{"porous/MFI_SI.cif", 6.36, 45.64, false}));

TEST(HardSpheres, ProbeAndTableChangeTheSpheres) {
  const AtomStructure s = LoadTestStructure("porous/CHA_SI.cif");
  zelka::SphereOptions options;
  options.spacing = 0.3;
  auto plain = zelka::CalcHardSpherePores(s, options);
  options.probe = 0.5;
  auto probed = zelka::CalcHardSpherePores(s, options);
  ASSERT_TRUE(plain && probed);
  EXPECT_LT(probed->porosity, plain->porosity);
  EXPECT_LT(probed->largestRadius, plain->largestRadius - 0.3);
  options.probe = 0;
  options.radii = zelka::RadiusTable::Bondi;  // Si 2.10, O 1.52
  auto bondi = zelka::CalcHardSpherePores(s, options);
  ASSERT_TRUE(bondi) << bondi.reason();
  EXPECT_NE(bondi->largestRadius, plain->largestRadius);
}

TEST(HardSpheres, RefusalsNameTheProblem) {
  const AtomStructure s = LoadTestStructure("porous/BPH_P1.cif");  // Be has no Bondi radius
  zelka::SphereOptions options;
  options.radii = zelka::RadiusTable::Bondi;
  auto noRadius = zelka::CalcHardSpherePores(s, options);
  ASSERT_FALSE(noRadius);
  EXPECT_NE(noRadius.reason().find("Be"), std::string::npos) << noRadius.reason();
  options.radii = zelka::RadiusTable::UffHalfSigma;
  for (double spacing : {0.0, -0.2, 100.0, std::nan("")}) {
    options.spacing = spacing;
    EXPECT_FALSE(zelka::CalcHardSpherePores(s, options)) << spacing;
  }
  options.spacing = 0.2;
  options.probe = -1;
  EXPECT_FALSE(zelka::CalcHardSpherePores(s, options));
  options.probe = 0;
  EXPECT_FALSE(zelka::CalcHardSpherePores(s, options, 1000));  // grid too large
}

TEST(AtomicRadii, TableValues) {
  using zelka::RadiusTable;
  EXPECT_DOUBLE_EQ(*zelka::AtomicRadius("H", RadiusTable::UffHalfSigma), 1.2855);
  EXPECT_DOUBLE_EQ(*zelka::AtomicRadius("Be", RadiusTable::UffHalfSigma), 1.2230);
  EXPECT_DOUBLE_EQ(*zelka::AtomicRadius("P", RadiusTable::UffHalfSigma), 1.8475);
  EXPECT_DOUBLE_EQ(*zelka::AtomicRadius("C", RadiusTable::Bondi), 1.70);
  EXPECT_FALSE(zelka::AtomicRadius("Be", RadiusTable::Bondi));
  EXPECT_FALSE(zelka::AtomicRadius("Xx", RadiusTable::UffHalfSigma));
}

}  // namespace

}  // namespace zelka
