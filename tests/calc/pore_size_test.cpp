#include "calc/pore_size.h"

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/pore_sizes.h"
#include "files/pore_size_writer.h"
#include "model/crystal.h"
#include "real_map.h"

namespace fs = std::filesystem;

namespace zelka {

namespace {

// A grid map filled by hand from a function of the fractional position.
template <class Density>
MapModel HandMap(std::array<float, 6> cell, int nx, int ny, int nz, Density density) {
  MapModel model;
  model.crystal.SetCell(cell);
  EXPECT_TRUE(model.crystal.cellIsValid());
  model.grid.Resize(nx, ny, nz);
  for (int z = 0; z < nz; ++z)
    for (int x = 0; x < nx; ++x)
      for (int y = 0; y < ny; ++y)
        model.grid.values[model.grid.Index(x, y, z)] = density(
            static_cast<double>(x) / nx, static_cast<double>(y) / ny, static_cast<double>(z) / nz);
  model.grid.calculated = 1;
  return model;
}

// Noise smoothed over neighbours: many small pores of irregular shape.
MapModel NoiseMap(std::array<float, 6> cell, int nx, int ny, int nz, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<float> noise(0, 4);
  std::vector<float> raw(static_cast<size_t>(nx) * ny * nz);
  for (float& v : raw) v = noise(random);
  auto at = [&](int x, int y, int z) {
    x = (x + nx) % nx, y = (y + ny) % ny, z = (z + nz) % nz;
    return raw[(static_cast<size_t>(z) * nx + x) * ny + y];
  };
  MapModel model = HandMap(cell, nx, ny, nz, [](double, double, double) { return 0.0; });
  for (int z = 0; z < nz; ++z)
    for (int x = 0; x < nx; ++x)
      for (int y = 0; y < ny; ++y) {
        float sum = 0;
        for (int d = -1; d <= 1; ++d) sum += at(x + d, y, z) + at(x, y + d, z) + at(x, y, z + d);
        model.grid.values[model.grid.Index(x, y, z)] = sum / 3;
      }
  return model;
}

// Dense at the cell corner, empty elsewhere: one "atom" at the origin.
MapModel AtomAtOrigin(std::array<float, 6> cell, int n, double radius) {
  return HandMap(cell, n, n, n, [radius](double x, double y, double z) {
    auto wrap = [](double f) { return f > 0.5 ? f - 1 : f; };
    const double r2 = wrap(x) * wrap(x) + wrap(y) * wrap(y) + wrap(z) * wrap(z);
    return r2 <= radius * radius ? 10.0 : -3.5;
  });
}

PoreSizeResult Sample(const MapModel& model, float level, int points, std::uint32_t seed,
                      PoreSearch search) {
  PoreSizeInputs inputs;
  inputs.level = level;
  inputs.points = points;
  inputs.seed = seed;
  inputs.search = search;
  Result<PoreSizeResult> run = SamplePoreSizes(inputs, model);
  EXPECT_TRUE(run.ok()) << run.reason();
  return run ? *run : PoreSizeResult{};
}

// The density run of the core, as the window and the command line make it.
PoreSizeRequest Request(float level, int points, std::uint32_t seed) {
  PoreSizeRequest request;
  request.sampling.level = level;
  request.sampling.points = points;
  request.sampling.seed = seed;
  return request;
}

// The fast search must reproduce the plain scan exactly: every credited
// radius, the largest sphere, the histogram and so the file.
void ExpectSameAsPlain(const MapModel& model, float level, int points, std::uint32_t seed) {
  SCOPED_TRACE(testing::Message() << "level " << level << " seed " << seed);
  const PoreSizeResult plain = Sample(model, level, points, seed, PoreSearch::Plain);
  const PoreSizeResult fast = Sample(model, level, points, seed, PoreSearch::Fast);
  EXPECT_GT(plain.total, 0);
  EXPECT_EQ(fast.maxRadiusSq, plain.maxRadiusSq);
  EXPECT_EQ(fast.total, plain.total);
  EXPECT_EQ(fast.histogram, plain.histogram);
  EXPECT_TRUE(fast.radiusSq == plain.radiusSq);
  EXPECT_EQ(PoreSizeTableText(TableOf(fast)), PoreSizeTableText(TableOf(plain)));
}

struct ParsedTable {
  std::vector<std::string> lines;  // without their CR LF
  std::vector<double> diameter, share;
  double porosity = -1;
};

ParsedTable Parse(const std::string& text) {
  ParsedTable t;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "line without CR LF";
    if (end == std::string::npos) break;
    t.lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  for (size_t k = 1; k + 1 < t.lines.size(); ++k) {
    double d = 0, s = 0;
    EXPECT_EQ(std::sscanf(t.lines[k].c_str(), "%lf%lf", &d, &s), 2) << t.lines[k];
    t.diameter.push_back(d);
    t.share.push_back(s);
  }
  if (!t.lines.empty()) std::sscanf(t.lines.back().c_str(), "Porosity: %lf", &t.porosity);
  return t;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class PoreSizeFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("zelka_psd_" + std::to_string(::getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST(PoreSizeTest, DistanceSqUsesTheCellMetric) {
  MapModel model;
  model.crystal.SetCell({10, 20, 30, 90, 90, 90});
  EXPECT_FLOAT_EQ(DistanceSq(model, {0.1f, 0, 0}, {0, 0, 0}), 1.0f);
  EXPECT_NEAR(DistanceSq(model, {0.5f, 0.5f, 0.5f}, {0.4f, 0.45f, 0.4f}), 1 + 1 + 9, 1e-4);
  model.crystal.SetCell({10, 10, 15, 90, 90, 120});  // |a - b| in a hexagonal cell is a sqrt(3)
  EXPECT_NEAR(DistanceSq(model, {1, 0, 0}, {0, 1, 0}), 300, 1e-3);
  EXPECT_NEAR(DistanceSq(model, {1, 1, 0}, {0, 0, 0}), 100, 1e-3);
}

TEST(PoreSizeTest, DensityAtGridPointTruncatesTowardZero) {
  MapModel model =
      HandMap({10, 10, 10, 90, 90, 90}, 2, 2, 2, [](double, double, double) { return 0.0; });
  const float values[] = {
      -0.5f, -1.5f, 2.7f, -2.0f, 3e10f, -3e10f, std::numeric_limits<float>::quiet_NaN(), 0.999f};
  const int expected[] = {0,
                          -1,
                          2,
                          -2,
                          std::numeric_limits<int>::max(),
                          std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::min(),
                          0};
  for (int k = 0; k < 8; ++k) {
    model.grid.values[static_cast<size_t>(k)] = values[k];
    EXPECT_EQ(DensityAtGridPoint(model, (k % 4) / 2, (k % 4) % 2, k / 4), expected[k]) << values[k];
  }
}

TEST(PoreSizeTest, RandomGeneratorFollowsItsConstants) {
  // Worked by hand: seed 0 gives the state 1, and 1 * 0x15A00004E35 + 1 has
  // the upper half 0x15A = 346.
  PoreSizeRandom zero(0);
  EXPECT_EQ(zero.Next(), 346u);
  EXPECT_EQ(zero.Next(), 13854878u);
  EXPECT_EQ(zero.Next(), 1621890440u);
  PoreSizeRandom other(12345);
  EXPECT_EQ(other.Next(), 1220244142u);
  EXPECT_EQ(other.Next(), 1374406965u);
}

TEST(PoreSizeTest, FastSearchGivesExactlyThePlainResult) {
  struct Case {
    const char* name;
    std::array<float, 6> cell;
    int nx, ny, nz;
  };
  // Orthogonal, hexagonal, monoclinic, a strongly skewed triclinic cell and a
  // rhombohedral one: the bounds of the fast search depend on the metric.
  const Case cases[] = {
      {"orthorhombic", {9, 11, 7, 90, 90, 90}, 18, 22, 14},
      {"hexagonal", {8, 8, 10, 90, 90, 120}, 16, 16, 20},
      {"monoclinic", {7, 9, 8, 90, 117, 90}, 14, 18, 16},
      {"triclinic", {6, 7, 8, 63, 115, 71}, 14, 16, 18},
      {"rhombohedral", {7, 7, 7, 60, 60, 60}, 16, 16, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MapModel noise = NoiseMap(c.cell, c.nx, c.ny, c.nz, 17);
    for (float level : {0.0f, 2.0f}) ExpectSameAsPlain(noise, level, 1500, 1234567);
    const MapModel atom = AtomAtOrigin(c.cell, 16, 0.2);
    for (std::uint32_t seed : {1u, 99u}) ExpectSameAsPlain(atom, 0, 400, seed);
  }
}

TEST(PoreSizeTest, SingleAtomCellIsPorousEverywhereElse) {
  // Only grid point (0, 0, 0) is occupied: with enough points every other
  // point gets a sphere, so the porosity is (N^3 - 1) / N^3, the grid map's
  // own N along each axis (not N - 1).
  const MapModel model = AtomAtOrigin({10, 10, 10, 90, 90, 90}, 10, 0.01);
  const PoreSizeResult run = Sample(model, 0, 20000, 5, PoreSearch::Fast);
  EXPECT_EQ(run.total, 999);
  EXPECT_DOUBLE_EQ(run.porosity, 99.9);
  EXPECT_EQ(run.radiusSq[0][0], 0.0f);  // the occupied point keeps 0
  // The largest empty sphere is centred near the cell centre, 5 sqrt(3) A from
  // the corners; random points lie on a lattice a tenth of a step apart.
  EXPECT_LE(run.maxRadiusSq, 75.0f);
  EXPECT_GT(run.maxRadiusSq, 70.0f);
  const ParsedTable table = Parse(PoreSizeTableText(TableOf(run)));
  EXPECT_EQ(table.lines.back(), "Porosity:  99.90000 %");
}

TEST(PoreSizeTest, HistogramAddsUpToOneHundredPercent) {
  const MapModel model = NoiseMap({12, 10, 9, 80, 95, 100}, 24, 20, 18, 3);
  const PoreSizeResult run = Sample(model, 1, 4000, 2024, PoreSearch::Fast);
  ASSERT_GT(run.total, 0);
  const ParsedTable t = Parse(PoreSizeTableText(TableOf(run)));
  ASSERT_EQ(t.lines.size(), 62u);
  EXPECT_EQ(t.lines[0], "    D [A]   Volume %");
  double sum = 0;
  for (int k = 0; k < 60; ++k) {
    sum += t.share[k];
    EXPECT_NEAR(t.diameter[k], std::sqrt(run.maxRadiusSq) * k * 0.04, 1e-5);
    if (k > 50) {
      EXPECT_EQ(t.share[k], 0);
    }
  }
  EXPECT_NEAR(sum, 100, 60 * 0.5e-5);
  EXPECT_NEAR(t.diameter[50], 2 * std::sqrt(run.maxRadiusSq), 1e-5);
  EXPECT_GT(t.share[50], 0);  // the largest sphere's own points
  double count = 0;
  for (double h : run.histogram) count += h;
  EXPECT_EQ(count, static_cast<double>(run.total));
  EXPECT_NEAR(t.porosity, 100.0 * run.total / (24 * 20 * 18), 1e-5);
}

TEST(PoreSizeTest, SameSeedSameRunOtherSeedOtherRun) {
  const MapModel model = NoiseMap({10, 10, 10, 90, 90, 90}, 20, 20, 20, 8);
  const PoreSizeResult a = Sample(model, 0, 300, 77, PoreSearch::Fast);
  const PoreSizeResult b = Sample(model, 0, 300, 77, PoreSearch::Fast);
  const PoreSizeResult c = Sample(model, 0, 300, 78, PoreSearch::Fast);
  EXPECT_EQ(a.usedSeed, 77u);
  EXPECT_TRUE(a.radiusSq == b.radiusSq);
  EXPECT_EQ(PoreSizeTableText(TableOf(a)), PoreSizeTableText(TableOf(b)));
  EXPECT_NE(PoreSizeTableText(TableOf(a)), PoreSizeTableText(TableOf(c)));
}

TEST(PoreSizeTest, ProgressRisesEveryHundredthOfThePoints) {
  const MapModel model = NoiseMap({10, 10, 10, 90, 90, 90}, 10, 10, 10, 8);
  for (int points : {37, 250}) {
    SCOPED_TRACE(points);
    std::vector<double> shares;
    PoreSizeInputs inputs;
    inputs.points = points;
    inputs.seed = 1;
    CalcProgress progress;
    progress.report = [&](double share) { shares.push_back(share); };
    ASSERT_TRUE(SamplePoreSizes(inputs, model, progress).ok());
    // Below 100 points the percent rises with every point; with 250 every
    // second point, and so passes 100.
    const int rises = points < 100 ? points : points / (points / 100);
    ASSERT_EQ(shares.size(), static_cast<size_t>(rises) + 1);
    EXPECT_EQ(shares.front(), 0.0);
    EXPECT_DOUBLE_EQ(shares.back(), rises / 100.0);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
  }
}

TEST(PoreSizeTest, LargestSphereSitsInTheEmptySpace) {
  // One dense "atom" at the origin of a cubic cell: the largest empty sphere
  // is centred near the body centre, 0.5 * sqrt(3) * 10 A from the atom's
  // centre less its radius of 1.5 A.
  const MapModel model = AtomAtOrigin({10, 10, 10, 90, 90, 90}, 20, 0.15);
  const PoreSizeResult run = Sample(model, 0, 20000, 5, PoreSearch::Fast);
  for (int e = 0; e < 3; ++e) EXPECT_NEAR(run.largestSphereCentre[e], 0.5, 0.1) << e;
  EXPECT_NEAR(run.LargestSphereDiameter(), 2 * (5 * std::sqrt(3.0) - 1.5), 1.0);
}

TEST_F(PoreSizeFileTest, WritesTheTableWithCrLf) {
  const MapModel model = NoiseMap({10, 11, 12, 90, 100, 90}, 20, 22, 24, 4);
  std::vector<double> shares;
  CalcProgress progress;
  progress.report = [&](double share) { shares.push_back(share); };
  const Result<PoreSizes> sizes = CalculatePoreSizes(model, {}, Request(1, 500, 3), progress);
  ASSERT_TRUE(sizes.ok()) << sizes.reason();
  EXPECT_DOUBLE_EQ(shares.back(), 1.0);
  const fs::path file = dir_ / "pores.txt";
  ASSERT_TRUE(SavePoreSizes(*sizes, file.string()).ok());
  const std::string text = ReadFile(file);
  EXPECT_EQ(text, PoreSizeTableText(TableOf(sizes->run)));
  const ParsedTable t = Parse(text);
  ASSERT_EQ(t.lines.size(), 62u);
  for (size_t k = 1; k <= 60; ++k) {
    EXPECT_EQ(t.lines[k].size(), 20u) << t.lines[k];  // two fields of width 10
    EXPECT_EQ(t.lines[k][0], ' ');
  }
  EXPECT_EQ(t.lines[1], "   0.00000   " + std::string(t.lines[1].substr(13)));
  EXPECT_EQ(t.lines.back().rfind("Porosity: ", 0), 0u);
  EXPECT_EQ(t.lines.back().substr(t.lines.back().size() - 2), " %");
  EXPECT_EQ(text.find('\n') - 1, text.find('\r'));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 62);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 62);
}

TEST_F(PoreSizeFileTest, NothingEmptyAndReachableWritesZeros) {
  // Every whole part is at least the level: every random point is occupied.
  const MapModel model = NoiseMap({10, 10, 10, 90, 90, 90}, 12, 12, 12, 6);
  const Result<PoreSizes> sizes = CalculatePoreSizes(model, {}, Request(-1000, 200, 9));
  ASSERT_TRUE(sizes.ok()) << sizes.reason();
  EXPECT_EQ(sizes->run.total, 0);
  const fs::path file = dir_ / "zero.txt";
  ASSERT_TRUE(SavePoreSizes(*sizes, file.string()).ok());
  const std::string text = ReadFile(file);
  EXPECT_EQ(text.find("nan"), std::string::npos);
  const ParsedTable t = Parse(text);
  ASSERT_EQ(t.share.size(), 60u);
  for (int k = 0; k < 60; ++k) {
    EXPECT_EQ(t.share[k], 0);
    EXPECT_EQ(t.diameter[k], 0);
  }
  EXPECT_EQ(t.lines.back(), "Porosity:  0.00000 %");
}

TEST(PoreSizeTest, NothingToSampleIsRefusedBeforeSampling) {
  const MapModel model = NoiseMap({10, 10, 10, 90, 90, 90}, 12, 12, 12, 6);
  bool progressed = false;
  CalcProgress progress;
  progress.report = [&](double) { progressed = true; };
  // A level above every density.
  const Result<PoreSizes> above = CalculatePoreSizes(model, {}, Request(1000, 100, 1), progress);
  ASSERT_FALSE(above.ok());
  EXPECT_FALSE(above.cancelled());
  EXPECT_EQ(above.reason(), NoOccupiedPointMessage);
  EXPECT_FALSE(progressed);
  // No grid map at all; no atoms for hard spheres.
  const Result<PoreSizes> none = CalculatePoreSizes(MapModel{}, {}, Request(0, 100, 1));
  EXPECT_FALSE(none.ok());
  EXPECT_FALSE(none.reason().empty());
  PoreSizeRequest spheres = Request(0, 100, 1);
  spheres.spheres = true;
  const Result<PoreSizes> noAtoms = CalculatePoreSizes(model, {}, spheres);
  EXPECT_FALSE(noAtoms.ok());
  EXPECT_FALSE(noAtoms.reason().empty());
}

TEST_F(PoreSizeFileTest, UnwritableTargetNamesTheFileAndLeavesNothing) {
  const MapModel model = NoiseMap({10, 10, 10, 90, 90, 90}, 12, 12, 12, 6);
  const Result<PoreSizes> sizes = CalculatePoreSizes(model, {}, Request(0, 100, 1));
  ASSERT_TRUE(sizes.ok());
  const std::string missing = (dir_ / "missing" / "pores.txt").string();
  const Status refused = SavePoreSizes(*sizes, missing);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.reason().rfind(missing + ": ", 0), 0u) << refused.reason();
  // A directory in place of the file: the rename fails and the directory stays.
  fs::create_directory(dir_ / "taken");
  EXPECT_FALSE(SavePoreSizes(*sizes, (dir_ / "taken").string()).ok());
  EXPECT_TRUE(fs::is_directory(dir_ / "taken"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()),
            1);  // no leftovers
}

TEST(PoreSizeTest, FastSearchGivesExactlyThePlainResultOnAFramework) {
  // The Fcalc map of silicalite-1 (MFI, P n m a).
  const MapModel model = RealMap("porous/MFI_SI.cif", "porous/MFI_SI.calculated.fcf", 0.5f, false);
  ASSERT_EQ(model.grid.calculated, 1);
  for (float level : {0.0f, 1.0f, 3.0f}) ExpectSameAsPlain(model, level, 300, 20240601);
  ExpectSameAsPlain(model, 1, 300, 7);
}

}  // namespace


// Cancelled from the progress report (as a window's Cancel would, from its
// own thread, between two reports): the run stops, in either search, as a
// cancel and not as a failure.
TEST(PoreSizeTest, CancelStopsTheRun) {
  const MapModel model = NoiseMap({10, 10, 10, 90, 90, 90}, 20, 20, 20, 6);
  for (PoreSearch search : {PoreSearch::Fast, PoreSearch::Plain}) {
    std::atomic<bool> cancel{false};
    PoreSizeRequest request = Request(1, 5000, 4);
    request.sampling.search = search;
    int reports = 0;
    CalcProgress progress;
    progress.cancel = &cancel;
    progress.report = [&](double) {
      if (++reports == 3) cancel = true;
    };
    const Result<PoreSizes> sizes = CalculatePoreSizes(model, {}, request, progress);
    EXPECT_TRUE(sizes.cancelled());
    EXPECT_LT(reports, 101);  // stopped before the last report
  }
}

}  // namespace zelka
