#include "view/cell_outline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "overlay_fixture.h"

namespace zelka {

namespace {

TEST(CellOutline, HomeOnAnOrthogonalCellShowsCorner0TopLeftNearestTheViewer) {
  const MapModel model = CubeAtFiftyPixelsPerAngstrom();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(model.frame.cursorPoint[i], 0.5f, 0.01f);
  EXPECT_NEAR(model.frame.sectionOffset, 0, 1);  // the plane through the cell centre
  // The view axis runs along c: a and b lie in the plane.
  EXPECT_NEAR(model.frame.cellVectors[0][2], 0, 1e-3);
  EXPECT_NEAR(model.frame.cellVectors[1][2], 0, 1e-3);
  const auto p0 = CornerPixel(model, 0);
  for (int k = 1; k < 8; ++k) {
    const auto p = CornerPixel(model, k);
    EXPECT_LE(p0[0], p[0]);
    EXPECT_LE(p0[1], p[1]);
    EXPECT_LT(model.frame.corners[0][2], model.frame.corners[k][2] + 1e-3f);
  }
  EXPECT_EQ(p0[0], 300 - 250);
  EXPECT_EQ(p0[1], 300 - 250);
  // One of the four far corners 3, 4, 5, 6 is the back corner.
  EXPECT_TRUE(model.frame.backCorner == 3 || model.frame.backCorner == 4 ||
              model.frame.backCorner == 5 || model.frame.backCorner == 6);
}

TEST(CellOutline, DrawsEachEdgeOnceThreeDottedAtTheBackAndClosesThePath) {
  // A tilted view, so that no two corners share a pixel.
  MapModel model = CubeAtFiftyPixelsPerAngstrom();
  RotateFrame(model, 1, 2, 20);
  RotateFrame(model, 0, 2, 30);
  UpdateFrame(model);
  for (int back = 0; back < 8; ++back) {
    model.frame.backCorner = back;
    model.frame.frontCorner = (back + 4) % 8;
    const auto lines = CellOutline(model);
    ASSERT_EQ(lines.size(), 12u);
    // Every line joins two corners; together they are the twelve edges.
    std::set<std::pair<int, int>> edges;
    for (const auto& l : lines) {
      int u = -1, v = -1;
      for (int k = 0; k < 8; ++k) {
        const auto p = CornerPixel(model, k);
        if (p[0] == l.x1 && p[1] == l.y1) u = k;
        if (p[0] == l.x2 && p[1] == l.y2) v = k;
      }
      ASSERT_GE(u, 0);
      ASSERT_GE(v, 0);
      edges.insert({std::min(u, v), std::max(u, v)});
      const auto& n = CornerNeighbours[u];
      EXPECT_TRUE(std::find(n.begin(), n.end(), v) != n.end()) << u << "-" << v;
      EXPECT_EQ(l.color, EdgeColor(model, u, v));
    }
    EXPECT_EQ(edges.size(), 12u);
    for (int e = 0; e < 12; ++e) {
      EXPECT_EQ(lines[e].style, e < 3 ? PenStyle::Dotted : PenStyle::Solid);
      if (e < 3) {
        EXPECT_EQ(CornerPixel(model, back), (std::array<int, 2>{lines[e].x1, lines[e].y1}));
      }
    }
    for (int e = 7; e < 12; ++e) {
      EXPECT_EQ(lines[e].x1, lines[e - 1].x2);
      EXPECT_EQ(lines[e].y1, lines[e - 1].y2);
    }
    EXPECT_EQ(lines[6].x1, lines[5].x2);  // the path starts at the front corner's third neighbour
    EXPECT_EQ(lines[11].x2, lines[6].x1);
    EXPECT_EQ(lines[11].y2, lines[6].y1);
  }
}

TEST(CellOutline, ColoursTheEdgesFromCorner0RedGreenBlue) {
  const MapModel model = CubeAtFiftyPixelsPerAngstrom();
  EXPECT_EQ(EdgeColor(model, 0, 1), 0xFF0000u);
  EXPECT_EQ(EdgeColor(model, 2, 0), 0x008000u);
  EXPECT_EQ(EdgeColor(model, 0, 3), 0x0000FFu);
  EXPECT_EQ(EdgeColor(model, 1, 6), 0x808080u);
  EXPECT_EQ(EdgeColor(model, 4, 7), 0x808080u);
}

}  // namespace

}  // namespace zelka
