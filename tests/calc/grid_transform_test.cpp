// The half-spectrum transform against the map as it was first made: the whole
// complex grid of coefficients, each term placed in list order (a later one
// replacing an earlier), one complex FFT, the real part taken.
#include "calc/grid_transform.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "real_map.h"

namespace zelka {
namespace {

std::vector<float> FullComplexReference(const std::vector<Vec3i>& hkl, const std::vector<float>& amp,
                                        const std::vector<float>& phase, int nx, int ny, int nz) {
  const std::size_t points = static_cast<std::size_t>(nx) * ny * nz;
  auto* buffer = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * points));
  fftwf_plan plan = fftwf_plan_dft_3d(nz, ny, nx, buffer, buffer, FFTW_FORWARD, FFTW_ESTIMATE);
  std::fill(&buffer[0][0], &buffer[0][0] + 2 * points, 0.0f);
  for (std::size_t t = 0; t < hkl.size(); ++t) {
    const int h = hkl[t][0], k = hkl[t][1], l = hkl[t][2];
    if (std::abs(2 * h) > nx || std::abs(2 * k) > ny || std::abs(2 * l) > nz) continue;
    const std::size_t e = static_cast<std::size_t>((h + nx) % nx) +
                          static_cast<std::size_t>(nx) * ((k + ny) % ny + static_cast<std::size_t>(ny) * ((l + nz) % nz));
    buffer[e][0] = static_cast<float>(double(amp[t]) * std::cos(double(phase[t])));
    buffer[e][1] = static_cast<float>(-double(amp[t]) * std::sin(double(phase[t])));
  }
  fftwf_execute(plan);
  // Into the map's order: point (x, y, z) at (z * nx + x) * ny + y.
  std::vector<float> map(points);
  for (int z = 0; z < nz; ++z)
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x)
        map[(static_cast<std::size_t>(z) * nx + x) * ny + y] =
            buffer[(static_cast<std::size_t>(z) * ny + y) * nx + x][0];
  fftwf_destroy_plan(plan);
  fftwf_free(buffer);
  return map;
}

double MaxAbs(const std::vector<float>& v) {
  double m = 0;
  for (float x : v) m = std::max(m, std::fabs(double(x)));
  return m;
}

// Terms on every kind of element: repeated (the last counts), Friedel pairs
// both listed, the Nyquist planes (h = nx / 2 and -nx / 2 meet), the origin,
// and terms beyond the grid that are left out; then terms in a small box of a
// larger grid, whose empty rows and columns the transform skips.
TEST(GridTransformTest, EqualsTheFullComplexTransformOnAwkwardTerms) {
  struct Case {
    int nx, ny, nz;
    int h, k, l;  // largest |index| drawn
  };
  for (const Case& c : {Case{12, 10, 8, 7, 6, 5}, Case{20, 16, 18, 3, 2, 5}, Case{14, 30, 6, 1, 4, 0}}) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> ih(-c.h, c.h), ik(-c.k, c.k), il(-c.l, c.l);
    std::uniform_real_distribution<float> ia(0.1f, 3.0f), ip(-7.0f, 7.0f);
    std::vector<Vec3i> hkl;
    std::vector<float> amp, phase;
    for (int t = 0; t < 400; ++t) {
      hkl.push_back({ih(random), ik(random), il(random)});
      amp.push_back(ia(random));
      phase.push_back(ip(random));
    }
    for (const Vec3i v : {Vec3i{c.nx / 2, c.ny / 2, c.nz / 2}, Vec3i{-c.nx / 2, -c.ny / 2, -c.nz / 2},
                          Vec3i{0, 0, 0}, Vec3i{0, c.ny / 2, 0}, Vec3i{1, 1, 0}, Vec3i{-1, -1, 0},
                          Vec3i{1, 1, 0}}) {
      if (c.h < c.nx / 2 && std::abs(v[0]) == c.nx / 2) continue;  // keep the small box small
      hkl.push_back(v);
      amp.push_back(ia(random));
      phase.push_back(ip(random));
    }
    const std::vector<float> expected =
        FullComplexReference(hkl, amp, phase, c.nx, c.ny, c.nz);
    std::vector<float> map(5, std::nanf(""));
    ASSERT_EQ(SumTermsOnGrid(hkl.data(), amp.data(), phase.data(), hkl.size(), c.nx, c.ny, c.nz,
                             map),
              GridTransformStatus::Done);
    ASSERT_EQ(map.size(), expected.size());
    const double tolerance = 2e-6 * MaxAbs(expected) * 20;
    for (std::size_t i = 0; i < map.size(); ++i)
      ASSERT_NEAR(map[i], expected[i], tolerance) << c.nx << " " << c.ny << " " << c.nz << " at " << i;
    // Again into the same buffer, which now holds a map: the same values.
    const std::vector<float> first = map;
    ASSERT_EQ(SumTermsOnGrid(hkl.data(), amp.data(), phase.data(), hkl.size(), c.nx, c.ny, c.nz,
                             map),
              GridTransformStatus::Done);
    EXPECT_EQ(map, first);
  }
}

TEST(GridTransformTest, CancelledBeforeTheTransformWritesNothing) {
  const Vec3i hkl[1] = {{1, 0, 0}};
  const float amp[1] = {1}, phase[1] = {0};
  std::vector<float> map(8 * 8 * 8, 5.0f);
  std::atomic<bool> cancel{true};
  CalcProgress progress;
  progress.cancel = &cancel;
  EXPECT_EQ(SumTermsOnGrid(hkl, amp, phase, 1, 8, 8, 8, map, progress),
            GridTransformStatus::Cancelled);
  EXPECT_TRUE(std::all_of(map.begin(), map.end(), [](float v) { return v == 5.0f; }));
}

// A Cancel must not wait for a whole pass over a grid of gigabytes: progress
// is reported, and the Cancel looked at, within the passes over every row.
TEST(GridTransformTest, CancelIsSeenWithinTheTransform) {
  std::vector<Vec3i> hkl;
  std::vector<float> amp, phase;
  for (int h = -5; h <= 5; ++h)
    for (int k = -5; k <= 5; ++k) {
      hkl.push_back({h, k, (h + k + 10) % 4});
      amp.push_back(1.0f + h * h);
      phase.push_back(0.1f * k);
    }
  std::atomic<bool> cancel{false};
  std::vector<double> reported;
  CalcProgress progress;
  progress.cancel = &cancel;
  progress.report = [&](double done) {
    reported.push_back(done);
    if (done > 0.45 && done < 0.8) cancel = true;
  };
  std::vector<float> map;
  EXPECT_EQ(SumTermsOnGrid(hkl.data(), amp.data(), phase.data(), hkl.size(), 64, 96, 80, map,
                           progress),
            GridTransformStatus::Cancelled);
  EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
  EXPECT_LT(reported.back(), 0.8);
}

// Real structures: the map the program makes equals the first way of making
// it, within single-precision rounding, at every grid point.
TEST(GridTransformTest, RealMapsEqualTheFullComplexTransform) {
  struct Case {
    const char* structure;
    const char* reflections;
    float step;
    bool patterson;
  };
  for (const Case& c : {Case{"cod2004924_P21c/structure.cif", "cod2004924_P21c/calculated.fcf", 0.2f, false},
                        Case{"ntd106c_P-1/P-1.cif", "ntd106c_P-1/P-1.fcf", 0.15f, false},
                        Case{"cod2013551_P-3m1/structure.cif", "cod2013551_P-3m1/calculated.fcf", 0.1f, true},
                        Case{"porous/IRMOF-1.cif", "porous/IRMOF-1.calculated.fcf", 0.4f, false},
                        Case{"porous/Cu-BTC.cif", "porous/Cu-BTC.calculated.fcf", 0.15f, false},
                        Case{"porous/Cu-BTC.cif", "porous/Cu-BTC.calculated.fcf", 0.3f, true}}) {
    const MapModel m = RealMap(c.structure, c.reflections, c.step, c.patterson);
    ASSERT_TRUE(m.grid.HoldsMap()) << c.structure;
    const std::vector<float> expected = FullComplexReference(
        m.terms.hkl, m.terms.amplitude, m.terms.phase, m.grid.nx, m.grid.ny, m.grid.nz);
    const double tolerance = 1e-5 * MaxAbs(expected);
    ASSERT_EQ(m.grid.values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_NEAR(m.grid.values[i], expected[i], tolerance) << c.structure << " element " << i;
  }
}

}  // namespace
}  // namespace zelka
