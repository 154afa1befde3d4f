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
using zelka::Ccp4MapContent;
using zelka::PeriodicGrid;

namespace {

// The model's grid map with x fastest.
std::vector<float> XFastestValues(const MapModel& model) {
  std::vector<float> values;
  values.reserve(static_cast<std::size_t>(model.gridNx) * model.gridNy * model.gridNz);
  for (int z = 0; z < model.gridNz; ++z)
    for (int y = 0; y < model.gridNy; ++y)
      for (int x = 0; x < model.gridNx; ++x) values.push_back(model.GridValue(x, y, z));
  return values;
}

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "ccp4_" + std::to_string(::getpid()) + "_" + name;
}

class Ccp4MapWriter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    model_ = new MapModel(RealMap("sucrose_P21/sucrose.cif", "sucrose_P21/sucrose.fcf", 0.3f, false));
    values_ = new std::vector<float>(XFastestValues(*model_));
  }
  static void TearDownTestSuite() {
    delete model_;
    delete values_;
  }
  Ccp4MapContent Content() const {
    Ccp4MapContent c;
    c.grid = zelka::XFastestGrid(values_->data(), model_->gridNx, model_->gridNy, model_->gridNz);
    c.cell = model_->cell;
    c.spaceGroup = zelka::SpaceGroupForMap(TrimmedSymbol(model_->spaceGroupHM),
                                           TrimmedSymbol(model_->spaceGroupHall));
    return c;
  }
  static MapModel* model_;
  static std::vector<float>* values_;
};
MapModel* Ccp4MapWriter::model_ = nullptr;
std::vector<float>* Ccp4MapWriter::values_ = nullptr;

}  // namespace

TEST_F(Ccp4MapWriter, GemmiReadsBackTheCellTheGridAndEveryValue) {
  ASSERT_TRUE(model_->HoldsGridMap());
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
  const zelka::MapStatistics stats = zelka::ComputeMapStatistics(content.grid);
  EXPECT_FLOAT_EQ(map.hstats.dmin, stats.min);
  EXPECT_FLOAT_EQ(map.hstats.dmax, stats.max);
  EXPECT_NEAR(map.hstats.dmean, stats.mean, 1e-5 * stats.sigma);
  EXPECT_NEAR(map.hstats.rms, stats.sigma, 1e-5 * stats.sigma);
  map.setup(NAN);
  EXPECT_EQ(map.grid.nu, model_->gridNx);
  EXPECT_EQ(map.grid.nv, model_->gridNy);
  EXPECT_EQ(map.grid.nw, model_->gridNz);
  const double cell[6] = {map.grid.unit_cell.a, map.grid.unit_cell.b, map.grid.unit_cell.c,
                          map.grid.unit_cell.alpha, map.grid.unit_cell.beta, map.grid.unit_cell.gamma};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(static_cast<float>(cell[i]), model_->cell[i]) << i;
  ASSERT_EQ(map.grid.spacegroup, content.spaceGroup);
  int differing = 0;
  for (int z = 0; z < model_->gridNz; ++z)
    for (int y = 0; y < model_->gridNy; ++y)
      for (int x = 0; x < model_->gridNx; ++x)
        differing += map.grid.get_value(x, y, z) != model_->GridValue(x, y, z);
  EXPECT_EQ(differing, 0);

  // A tilted section through the file's map, sampled by gemmi's trilinear
  // and tricubic interpolation, against ours on the program's map.
  std::mt19937 random(1);
  std::uniform_real_distribution<double> s(0, 1);
  const double rel = 1e-5 * std::max(std::abs(stats.max), std::abs(stats.min));
  for (int k = 0; k < 1000; ++k) {
    const double u = s(random), v = s(random);
    const gemmi::Fractional f(0.1 + u + 0.3 * v, 0.7 * v - 0.2 * u, 0.37 + 0.25 * u - 0.4 * v);
    EXPECT_NEAR(zelka::SampleTrilinear(content.grid, f.x, f.y, f.z), map.grid.interpolate_value(f), rel);
    EXPECT_NEAR(zelka::SampleTricubic(content.grid, f.x, f.y, f.z),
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
  EXPECT_EQ(fs::file_size(path), 1024u + 80u + 4u * values_->size());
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
