/*
 * Tests WriteGrd, which writes a calculated density grid as CRLF text. The output is a title line,
 * the six cell values, the halved dimensions, and then one value per line for every second point
 * along each axis, with the third index changing fastest. GridModel fills a grid of the small
 * model from a function of the indices. GrdText runs the stream writer and expects it to succeed.
 * Refused grids, exact file contents and write failures are checked separately.
 */
#include "files/grd_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "writer_test_support.h"

namespace zelka {

using namespace writer_test;

namespace {

/// A grid of nx x ny x nz points whose value at (x, y, z) is value(x, y, z).
template <typename Value>
MapModel GridModel(int nx, int ny, int nz, Value value) {
  MapModel model = SmallModel();
  // The grid is marked as calculated, and is then sized and filled so that its value count matches
  // its dimensions.
  model.grid.calculated = 1;
  model.grid.Resize(nx, ny, nz);
  for (int z = 0; z < nz; ++z)
    for (int x = 0; x < nx; ++x)
      for (int y = 0; y < ny; ++y) model.grid.values[model.grid.Index(x, y, z)] = value(x, y, z);
  return model;
}

std::string GrdText(const MapModel& model) {
  std::ostringstream out;
  EXPECT_TRUE(WriteGrd(model.grid, model.crystal.cell(), out));
  return out.str();
}

TEST(GrdWriterTest, WritesEverySecondPointWithCFastest) {
  // Value 100 x + 10 y + z identifies the point; odd indices must not appear.
  const MapModel model = GridModel(
      4, 2, 6, [](int x, int y, int z) { return static_cast<float>(100 * x + 10 * y + z); });
  // A 4 x 2 x 6 grid gives dimensions 2 1 3. It keeps x in {0, 2}, y = 0 and z in {0, 2, 4}, so
  // the values run 0, 2, 4 and then 200, 202, 204.
  EXPECT_EQ(GrdText(model),
            "Grid MAP \r\n"
            "   7.50000   10.20000    9.10000   90.00000  105.30000   90.00000\r\n"
            "   2    1    3\r\n"
            " 0\r\n 2\r\n 4\r\n"
            " 200\r\n 202\r\n 204\r\n");
}

TEST(GrdWriterTest, NumbersHaveFiveSignificantDigits) {
  const float values[] = {0.123456f, -0.000015f, 0.0f, 123456.7f};
  // values[z / 2] puts each test value at an even z, which is the one written. A 2 x 2 x 8 grid
  // halves to 1 1 4.
  const MapModel model = GridModel(2, 2, 8, [&](int, int, int z) { return values[z / 2]; });
  const std::string text = GrdText(model);
  // The 16 skipped characters are the dimensions line "   1    1    4" and its CRLF.
  EXPECT_EQ(text.substr(text.find("   1    1    4\r\n") + 16),
            " 0.12346\r\n-1.5e-05\r\n 0\r\n 1.2346e+05\r\n");
}

TEST(GrdWriterTest, HalvedDimensionsGiveTheNumberOfValues) {
  const MapModel model = GridModel(48, 48, 72, [](int, int, int) { return 1.0f; });
  const std::string text = GrdText(model);
  EXPECT_NE(text.find("\r\n  24   24   36\r\n"), std::string::npos);
  // There are 24 * 24 * 36 = 20736 value lines plus the three header lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + 24 * 24 * 36);
}

TEST(GrdWriterTest, NoGridMeansNoFile) {
  ScratchFolder folder("grd_none");
  std::ostringstream out;
  EXPECT_FALSE(WriteGrd(SmallModel().grid, SmallModel().crystal.cell(), out));
  MapModel truncated = GridModel(4, 4, 4, [](int, int, int) { return 0.0f; });
  // One value short of the dimensions makes the grid unwritable.
  truncated.grid.values.pop_back();
  EXPECT_FALSE(WriteGrd(truncated.grid, truncated.crystal.cell(), out));
  EXPECT_FALSE(
      WriteGrdFile(SmallModel().grid, SmallModel().crystal.cell(), (folder / "none.grd").string())
          .ok());
  // A refused grid must leave no file behind, not even an empty one.
  EXPECT_EQ(folder.EntryCount(), 0u);
}

TEST(GrdWriterTest, WritesTheFileAndReportsFailures) {
  ScratchFolder folder("grd");
  const MapModel model = GridModel(8, 8, 8, [](int x, int, int) { return 0.5f * x; });
  const std::string path = (folder / "map.grd").string();
  ASSERT_TRUE(WriteGrdFile(model.grid, model.crystal.cell(), path).ok());
  EXPECT_EQ(ReadWhole(path), GrdText(model));

  // The writer must report the failure of a buffer that gives out partway through the text.
  FailingBuffer buffer(60);
  std::ostream out(&buffer);
  EXPECT_FALSE(WriteGrd(model.grid, model.crystal.cell(), out));
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_FALSE(WriteGrdFile(model.grid, model.crystal.cell(), "/dev/full").ok());
  }
}

}  // namespace

}  // namespace zelka
