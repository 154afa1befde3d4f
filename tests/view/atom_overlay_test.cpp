/*
 * Tests the atom circles and the atom picking on a cube cell drawn at 50 pixels per Angstrom with
 * the plane through the image centre at pixel (300, 300). Atom sites are fractions of a 10
 * Angstrom edge, so 0.01 in z moves an atom 0.1 Angstrom off the plane and 0.1 in x moves it 50
 * pixels. AtomOverlay returns one mark per drawn copy, and PickAtom returns a site index or -1.
 */
#include "view/atom_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "overlay_fixture.h"

namespace zelka {

namespace {

// Marks drawn near the image centre (the copy in the home cell).
std::vector<AtomMark> CentralMarks(const MapModel& model, const AtomList& atoms) {
  // Each copy one cell away sits 500 pixels off, so a 100 pixel box around (300, 300) keeps only
  // the home-cell copy.
  std::vector<AtomMark> marks = AtomOverlay(model, atoms);
  std::erase_if(marks, [](const AtomMark& m) {
    return std::abs((m.left + m.right) / 2 - 300) > 100 ||
           std::abs((m.top + m.bottom) / 2 - 300) > 100;
  });
  return marks;
}

// Half the box width. A circle of 0.5 Angstrom at 50 pixels per Angstrom spans 50 pixels and gives
// 25.
int Radius(const AtomMark& m) { return (m.right - m.left) / 2; }

TEST(AtomOverlay, DrawsAnAtomInThePlaneWithHalfAnAngstrom) {
  const MapModel model = CubeAtFiftyPixelsPerAngstrom();
  const auto marks = CentralMarks(model, Atoms({Site("C1", 0.5f, 0.5f, 0.5f)}));
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(Radius(marks[0]), 25);
  EXPECT_NEAR((marks[0].left + marks[0].right) / 2, 300, 1);
  EXPECT_NEAR((marks[0].top + marks[0].bottom) / 2, 300, 1);
  EXPECT_EQ(AtomFontHeight(model), 25);
  // The label starts 12 pixels left of the centre, which is half of the 25 pixel font height in
  // integer division.
  EXPECT_EQ(marks[0].textX, marks[0].left + 25 - 12);  // label centred by half the font height
  EXPECT_EQ(marks[0].label, "C1");
}

TEST(AtomOverlay, CutsTheSphereWithThePlaneWithoutDepth) {
  const MapModel model = CubeAtFiftyPixelsPerAngstrom();
  // 0.3 Angstrom from the plane: radius sqrt(0.25 - 0.09) = 0.4 Angstrom.
  auto marks = CentralMarks(model, Atoms({Site("O1", 0.5f, 0.5f, 0.53f)}));
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_NEAR(Radius(marks[0]), 20, 1);
  EXPECT_TRUE(CentralMarks(model, Atoms({Site("O2", 0.5f, 0.5f, 0.55f)})).empty());
  EXPECT_TRUE(CentralMarks(model, Atoms({Site("O3", 0.5f, 0.5f, 0.45f)})).empty());
}

TEST(AtomOverlay, GivesTheFullRadiusWithinHalfTheDepth) {
  MapModel model = CubeAtFiftyPixelsPerAngstrom();
  // A depth of 1.0 Angstrom leaves 0.5 on each side of the plane. z 0.549 and 0.451 are 0.49
  // Angstrom off, inside it, with the full 25 pixels. z 0.57 is 0.7 Angstrom off and still gives 5
  // pixels. z 0.572 and 0.428 are 0.72 Angstrom off and give no mark.
  model.display.sectionDepth = 1.0f;
  const struct {
    float z;
    int radius;  // -1: not drawn
  } cases[] = {{0.5f, 25}, {0.549f, 25}, {0.451f, 25}, {0.57f, 5}, {0.572f, -1}, {0.428f, -1}};
  for (const auto& c : cases) {
    const auto marks = CentralMarks(model, Atoms({Site("N1", 0.5f, 0.5f, c.z)}));
    if (c.radius < 0) {
      EXPECT_TRUE(marks.empty()) << c.z;
    } else {
      ASSERT_EQ(marks.size(), 1u) << c.z;
      EXPECT_NEAR(Radius(marks[0]), c.radius, 1) << c.z;
    }
  }
}

TEST(AtomOverlay, DrawsAnAtomOnACellFaceOnBothFaces) {
  const MapModel model = CubeAtFiftyPixelsPerAngstrom();
  // No CentralMarks here: the copies on both faces, 250 pixels either side of the centre, are
  // wanted.
  const auto marks = AtomOverlay(model, Atoms({Site("Si", 0.0f, 0.5f, 0.5f)}));
  // x in -1, 0, 1 and y in -0.5, 0.5, 1.5 lie in the plane; z +-1 do not.
  ASSERT_EQ(marks.size(), 9u);
  // Half of the 10 Angstrom edge at 50 pixels per Angstrom is 250 pixels.
  const int faceX0 = 300 - 250, faceX1 = 300 + 250;
  auto drawnAt = [&](int x) {
    return std::any_of(marks.begin(), marks.end(), [&](const AtomMark& m) {
      return std::abs((m.left + m.right) / 2 - x) <= 1 &&
             std::abs((m.top + m.bottom) / 2 - 300) <= 1;
    });
  };
  EXPECT_TRUE(drawnAt(faceX0));
  EXPECT_TRUE(drawnAt(faceX1));
}

TEST(AtomOverlay, DrawsASpecialPositionOncePerOperationThatKeepsIt) {
  MapModel model = CubeAtFiftyPixelsPerAngstrom();
  AddInversion(model);
  // The inversion maps (0.5, 0.5, 0.5) onto itself, so the identity and the inversion each draw
  // the same circle.
  const auto marks = CentralMarks(model, Atoms({Site("Fe", 0.5f, 0.5f, 0.5f)}));
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].left, marks[1].left);
  EXPECT_EQ(marks[0].top, marks[1].top);
}

TEST(AtomOverlay, ShiftsCirclesOntoTheBlocksButPicksAtTheComputedPoint) {
  MapModel model = CubeAtFiftyPixelsPerAngstrom();
  const AtomList atoms = Atoms({Site("C1", 0.5f, 0.5f, 0.5f)});
  const AtomMark plain = CentralMarks(model, atoms).at(0);
  // With blocks of 3 pixels the marks and their text all move by 2 pixels, while PickAtom still
  // finds the atom.
  model.display.pixelBlock = 3;
  const AtomMark shifted = CentralMarks(model, atoms).at(0);
  EXPECT_EQ(shifted.left, plain.left + 2);
  EXPECT_EQ(shifted.top, plain.top + 2);
  EXPECT_EQ(shifted.textX, plain.textX + 2);
  EXPECT_EQ(shifted.textY, plain.textY + 2);
  EXPECT_EQ(PickAtom(model, atoms), 0);  // anchor at the unshifted centre
}

TEST(PickAtom, FindsAtomsWithinHalfAnAngstromOfTheAnchor) {
  MapModel model = CubeAtFiftyPixelsPerAngstrom();
  const AtomList atoms = Atoms({Site("C1", 0.5f, 0.5f, 0.5f)});
  // 20 pixels at 50 pixels per Angstrom is 0.4 Angstrom, inside the 0.5 limit; 30 pixels is 0.6
  // Angstrom, outside it. With no atoms the result is -1.
  model.frame.anchorX = 300 + 20;  // 0.4 Angstrom
  EXPECT_EQ(PickAtom(model, atoms), 0);
  model.frame.anchorX = 300 + 30;  // 0.6 Angstrom
  EXPECT_EQ(PickAtom(model, atoms), -1);
  EXPECT_EQ(PickAtom(model, AtomList()), -1);
}

TEST(PickAtom, ReturnsTheAtomFoundUnderTheEarlierOperation) {
  MapModel model = CubeAtFiftyPixelsPerAngstrom();
  AddInversion(model);
  // Atom 0 under the inversion lands on atom 1; the identity comes first.
  const AtomList atoms = Atoms({Site("A", 0.7f, 0.5f, 0.5f), Site("B", 0.3f, 0.5f, 0.5f)});
  model.frame.anchorX = 300 - 100;  // x = 0.3
  EXPECT_EQ(PickAtom(model, atoms), 1);
  model.frame.anchorX = 300 + 100;  // x = 0.7
  EXPECT_EQ(PickAtom(model, atoms), 0);
}

}  // namespace

}  // namespace zelka
