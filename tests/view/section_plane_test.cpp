// Planes chosen by atoms or indices on a real triclinic structure: the frame
// shown afterwards holds the atoms in its plane and has the asked normal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc/model_crystal.h"
#include "calc/plane_geometry.h"
#include "files/cif_loading.h"
#include "view/section_frame.h"
#include "view/section_plane.h"

namespace zelka {
namespace {

struct Example {
  MapModel model;
  AtomList atoms;
};

Example Load() {
  Example e;
  auto reader = ReadCifFile(std::string(ZELKA_TEST_DATA) + "/ntd106c_P-1/P-1.cif");
  EXPECT_TRUE(reader);
  if (!reader) return e;
  reader->ReadBlock();
  LoadChosenData(*reader, e.model, e.atoms, {true, true, true, false});
  FitFrameToImage(e.model, 400, 300);
  ResetFrame(e.model);
  UpdateFrame(e.model);
  return e;
}

Vec3d Position(const AtomList& atoms, const std::string& label) {
  const int i = FindSite(atoms, label);
  EXPECT_GE(i, 0) << label;
  if (i < 0) return {0, 0, 0};
  const AtomSite& s = atoms.sites[i];
  return {s.x, s.y, s.z};
}

Vec3f ToFloat(const Vec3d& v) {
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

TEST(SectionPlane, PlaneThroughThreeRingAtomsHoldsTheWholeRing) {
  Example e = Load();
  const Lattice lattice = LatticeOf(e.model);
  const auto ops = SymOpsOf(e.model);
  // C11 given as its copy under -x+2,-y+1,-z: the plane must use the copy
  // bonded into the ring.
  const Vec3d c11 = Position(e.atoms, "C11");
  const Vec3d far{2 - c11[0], 1 - c11[1], -c11[2]};
  const auto plane = PlaneThroughSites(lattice, ops,
                                              {Position(e.atoms, "C9"), far, Position(e.atoms, "C13")});
  ASSERT_TRUE(plane.ok()) << plane.reason();
  ShowPlane(e.model, *plane);
  for (const Vec3d& p : plane->atoms) {
    const float d = DistanceFromSection(e.model, ToFloat(p));
    EXPECT_LT(std::fabs(d), 0.01f);
  }
  // The other three atoms of the aromatic ring lie within 0.05 A of the plane
  // too (the ring is nearly flat) when taken with the same shift as the three.
  const Vec3d shift{plane->atoms[0][0] - Position(e.atoms, "C9")[0],
                    plane->atoms[0][1] - Position(e.atoms, "C9")[1],
                    plane->atoms[0][2] - Position(e.atoms, "C9")[2]};
  for (const char* label : {"C10", "C12", "C14"}) {
    const Vec3d p = Position(e.atoms, label);
    const float d = DistanceFromSection(e.model, ToFloat({p[0] + shift[0], p[1] + shift[1], p[2] + shift[2]}));
    std::printf("%s %.4f A from the plane\n", label, d);
    EXPECT_LT(std::fabs(d), 0.05f) << label;
  }
  // The cursor sits on the centroid, in the cell, and the read-out point is on the plane.
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(e.model.frame.cursorPoint[i], 0.0f);
    EXPECT_LT(e.model.frame.cursorPoint[i], 1.0f);
  }
  EXPECT_NEAR(DistanceFromSection(e.model, e.model.frame.cursorPoint), 0.0f, 1e-4f);
  const Vec3f atCentre = FractionAtPixel(e.model, e.model.display.imageWidth / 2, e.model.display.imageHeight / 2);
  EXPECT_LT(std::fabs(DistanceFromSection(e.model, atCentre)), 0.01f);
}

TEST(SectionPlane, AtomsOnALineGiveNoPlane) {
  Example e = Load();
  const Vec3d a = Position(e.atoms, "C9");
  const Vec3d b = Position(e.atoms, "C12");
  const Vec3d mid{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
  const auto plane = PlaneThroughSites(LatticeOf(e.model), SymOpsOf(e.model),
                                              {a, b, mid});
  ASSERT_FALSE(plane.ok());
  EXPECT_NE(plane.reason().find("line"), std::string::npos) << plane.reason();
  const auto same = PlaneThroughSites(LatticeOf(e.model), SymOpsOf(e.model), {a, a, b});
  EXPECT_FALSE(same.ok());
}

// a*, b*, c* from the cell corners the outline is drawn from: (b x c) / V and so on.
Vec3d ReciprocalFromCorners(const MapModel& m, const Vec3d& hkl) {
  Vec3d e[3];
  for (int i = 0; i < 3; ++i)
    for (int r = 0; r < 3; ++r) e[i][r] = m.crystal.geometry().corners[i + 1][r] - m.crystal.geometry().corners[0][r];
  auto cross = [](const Vec3d& u, const Vec3d& v) {
    return Vec3d{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  };
  const Vec3d bc = cross(e[1], e[2]), ca = cross(e[2], e[0]), ab = cross(e[0], e[1]);
  const double v = e[0][0] * bc[0] + e[0][1] * bc[1] + e[0][2] * bc[2];
  Vec3d r;
  for (int k = 0; k < 3; ++k) r[k] = (hkl[0] * bc[k] + hkl[1] * ca[k] + hkl[2] * ab[k]) / v;
  return r;
}

TEST(SectionPlane, MillerPlaneHasTheReciprocalVectorAsNormal) {
  Example e = Load();
  for (const Vec3d& hkl : {Vec3d{1, 1, 0}, Vec3d{0, 0, 1}, Vec3d{1, -2, 3}, Vec3d{2, 0, 0}}) {
    const auto plane = PlaneFromIndices(LatticeOf(e.model), hkl, {0.5, 0.5, 0.5});
    ASSERT_TRUE(plane.ok());
    ShowPlane(e.model, *plane);
    const Vec3d r = ReciprocalFromCorners(e.model, hkl);
    const double len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(e.model.frame.axes[2][k], r[k] / len, 1e-5);
    // The frame stays orthonormal.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double dot = 0;
        for (int k = 0; k < 3; ++k) dot += e.model.frame.axes[i][k] * e.model.frame.axes[j][k];
        EXPECT_NEAR(dot, i == j ? 1 : 0, 1e-9);
      }
    // Points of the lattice plane h x + k y + l z = const through the centre
    // lie in the section: step along two directions with h.d = 0.
    std::vector<Vec3d> along;
    for (const Vec3d& d : {Vec3d{hkl[1], -hkl[0], 0}, Vec3d{hkl[2], 0, -hkl[0]}, Vec3d{0, hkl[2], -hkl[1]}})
      if (d[0] != 0 || d[1] != 0 || d[2] != 0) along.push_back(d);
    ASSERT_GE(along.size(), 2u);
    for (const Vec3d& d : along) {
      const Vec3f p{float(0.5 + 0.3 * d[0]), float(0.5 + 0.3 * d[1]), float(0.5 + 0.3 * d[2])};
      EXPECT_LT(std::fabs(DistanceFromSection(e.model, p)), 0.01f);
    }
  }
  EXPECT_FALSE(PlaneFromIndices(LatticeOf(e.model), {0, 0, 0}, {0.5, 0.5, 0.5}).ok());
}

TEST(SectionPlane, CentringOnAnAtomKeepsTheOrientation) {
  Example e = Load();
  RotateFrame(e.model, 0, 2, 30);
  RotateFrame(e.model, 1, 2, -20);
  UpdateFrame(e.model);
  const Mat3d before = e.model.frame.axes;
  const Vec3d o2 = Position(e.atoms, "O2");  // y is negative: outside the cell
  CentreSectionOn(e.model, ToFloat(o2));
  EXPECT_EQ(e.model.frame.axes, before);
  // The cursor holds the copy in the cell, which the plane passes through.
  EXPECT_NEAR(e.model.frame.cursorPoint[1], o2[1] + 1, 1e-6);
  EXPECT_LT(std::fabs(DistanceFromSection(e.model, ToFloat({o2[0], o2[1] + 1, o2[2]}))), 0.01f);
}

}  // namespace
}  // namespace zelka
