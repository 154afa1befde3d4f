// The CCP4 map file, read back with gemmi's reader: header, every value, and
// a section interpolated by gemmi against ours.
#include "files/ccp4_map_writer.h"

#include <gemmi/ccp4.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <vector>

#include "../calc/real_map.h"
#include "calc/map_statistics.h"
#include "view/grid_sampling.h"

namespace fs = std::filesystem;
using namespace zelka;  // NOLINT: the test names many of its types

namespace {

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "ccp4_" + std::to_string(::getpid()) + "_" + name;
}

class Ccp4MapWriter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    model_ = new MapModel(RealMap("sucrose_P21/sucrose.cif", "sucrose_P21/sucrose.fcf", 0.3f, false));
  }
  static void TearDownTestSuite() { delete model_; }
  Ccp4MapContent Content() const {
    Ccp4MapContent c;
    c.grid = GridView(model_->grid);  // y fastest: the writer reorders it
    c.cell = model_->crystal.cell();
    c.spaceGroup = SpaceGroupForMap(TrimmedSymbol(model_->crystal.spaceGroupHM),
                                    model_->crystal.spaceGroupHall);
    return c;
  }
  static MapModel* model_;
};
MapModel* Ccp4MapWriter::model_ = nullptr;

}  // namespace

TEST_F(Ccp4MapWriter, GemmiReadsBackTheCellTheGridAndEveryValue) {
  ASSERT_TRUE(model_->grid.HoldsMap());
  const Ccp4MapContent content = Content();
  ASSERT_NE(content.spaceGroup, nullptr);
  const std::string path = TempPath("sucrose.ccp4");
  const zelka::Status written = zelka::WriteCcp4MapFile(content, path);
  ASSERT_TRUE(written.ok()) << written.reason();

  gemmi::Ccp4<float> map;
  map.read_ccp4_file(path);
  EXPECT_EQ(map.header_i32(4), 2);                              // mode: 32-bit float
  EXPECT_EQ(map.header_i32(17), 1);                             // columns along a
  EXPECT_EQ(map.header_i32(18), 2);                             // rows along b
  EXPECT_EQ(map.header_i32(19), 3);                             // sections along c
  EXPECT_EQ(map.header_i32(23), 4);                             // P 1 21 1
  EXPECT_TRUE(map.full_cell());                                 // start 0, origin 0, whole cell
  EXPECT_EQ(map.header_i32(24), 2 * 80);                        // two operations
  const MapStatistics stats = ComputeMapStatistics(content.grid);
  EXPECT_FLOAT_EQ(map.hstats.dmin, stats.min);
  EXPECT_FLOAT_EQ(map.hstats.dmax, stats.max);
  EXPECT_NEAR(map.hstats.dmean, stats.mean, 1e-5 * stats.rms);
  EXPECT_NEAR(map.hstats.rms, stats.rms, 1e-5 * stats.rms);
  map.setup(NAN);
  const GridMap& grid = model_->grid;
  EXPECT_EQ(map.grid.nu, grid.nx);
  EXPECT_EQ(map.grid.nv, grid.ny);
  EXPECT_EQ(map.grid.nw, grid.nz);
  const double cell[6] = {map.grid.unit_cell.a, map.grid.unit_cell.b, map.grid.unit_cell.c,
                          map.grid.unit_cell.alpha, map.grid.unit_cell.beta, map.grid.unit_cell.gamma};
  for (int i = 0; i < 6; ++i)
    EXPECT_FLOAT_EQ(static_cast<float>(cell[i]), model_->crystal.cell()[i]) << i;
  ASSERT_EQ(map.grid.spacegroup, content.spaceGroup);
  int differing = 0;
  for (int z = 0; z < grid.nz; ++z)
    for (int y = 0; y < grid.ny; ++y)
      for (int x = 0; x < grid.nx; ++x) differing += map.grid.get_value(x, y, z) != grid.At(x, y, z);
  EXPECT_EQ(differing, 0);

  // A tilted section through the file's map, sampled by gemmi's trilinear
  // and tricubic interpolation, against ours on the program's map.
  std::mt19937 random(1);
  std::uniform_real_distribution<double> s(0, 1);
  const double rel = 1e-5 * std::max(std::abs(stats.max), std::abs(stats.min));
  for (int k = 0; k < 1000; ++k) {
    const double u = s(random), v = s(random);
    const gemmi::Fractional f(0.1 + u + 0.3 * v, 0.7 * v - 0.2 * u, 0.37 + 0.25 * u - 0.4 * v);
    EXPECT_NEAR(SampleTrilinear(content.grid, f.x, f.y, f.z), map.grid.interpolate_value(f), rel);
    EXPECT_NEAR(SampleTricubic(content.grid, f.x, f.y, f.z),
                map.grid.tricubic_interpolation(f), rel);
  }
  fs::remove(path);
}

TEST_F(Ccp4MapWriter, WithoutASpaceGroupTheMapIsP1) {
  Ccp4MapContent content = Content();
  content.spaceGroup = nullptr;  // a minimum function
  const std::string path = TempPath("p1.ccp4");
  ASSERT_TRUE(zelka::WriteCcp4MapFile(content, path).ok());
  gemmi::Ccp4<float> map;
  map.read_ccp4_file(path);
  EXPECT_EQ(map.header_i32(23), 1);
  EXPECT_EQ(map.header_i32(24), 80);
  EXPECT_EQ(fs::file_size(path), 1024u + 80u + 4u * model_->grid.values.size());
  fs::remove(path);
}

TEST_F(Ccp4MapWriter, RefusesUnwritablePathsAndLeavesNoFile) {
  const std::string folder = TempPath("folder");
  fs::create_directories(folder);
  for (const std::string& path :
       {std::string("/proc/x"), folder, TempPath("missing") + "/map.ccp4", std::string()}) {
    const zelka::Status status = zelka::WriteCcp4MapFile(Content(), path);
    EXPECT_FALSE(status.ok()) << path;
    EXPECT_FALSE(status.reason().empty());
    if (!path.empty()) {
      EXPECT_NE(status.reason().find(path), std::string::npos) << status.reason();
    }
  }
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_FALSE(fs::exists(TempPath("missing")));
  for (const auto& entry : fs::directory_iterator(::testing::TempDir()))
    EXPECT_EQ(entry.path().filename().string().find("ccp4_" + std::to_string(::getpid()) + "_missing"),
              std::string::npos);
  fs::remove_all(folder);
  // No map: refused before anything is opened.
  const std::string path = TempPath("empty.ccp4");
  const zelka::Status none = zelka::WriteCcp4MapFile(Ccp4MapContent{}, path);
  EXPECT_FALSE(none.ok());
  EXPECT_FALSE(fs::exists(path));
}

TEST(Ccp4SpaceGroup, FromTheHMTextOrElseTheHallText) {
  ASSERT_NE(zelka::SpaceGroupForMap("P 21/c", ""), nullptr);
  EXPECT_EQ(zelka::SpaceGroupForMap("P 21/c", "")->number, 14);
  EXPECT_EQ(zelka::SpaceGroupForMap("  ", "-P 2ybc")->number, 14);
  EXPECT_EQ(zelka::SpaceGroupForMap("nonsense", "HALL -P 1")->number, 2);
  EXPECT_EQ(zelka::SpaceGroupForMap("nonsense", "P 2yy))"), nullptr);
  EXPECT_EQ(zelka::SpaceGroupForMap("", ""), nullptr);
}
