// Distances and angles against the refinement program's tables in the
// example's CIF, and across symmetry against the metric tensor worked out here.
#include "calc/measured_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "example_structure.h"

namespace zelka {
namespace {

MeasuredPoint Atom(const AtomList& atoms, const std::string& label) {
  const AtomSite& s = atoms.sites[FindSite(atoms, label)];
  return {label, {s.x, s.y, s.z}};
}

// d^2 = dx^T G dx with G from the cell constants alone.
double MetricDistance(const CellConstants& cell, const Vec3d& dx) {
  const double rad = 3.14159265358979323846 / 180;
  const double a = cell[0], b = cell[1], c = cell[2];
  const double ca = std::cos(cell[3] * rad), cb = std::cos(cell[4] * rad), cg = std::cos(cell[5] * rad);
  const double G[3][3] = {{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca},
                          {a * c * cb, b * c * ca, c * c}};
  double d2 = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) d2 += dx[i] * G[i][j] * dx[j];
  return std::sqrt(d2);
}

TEST(MeasuredGeometry, BondsAndAnglesAgreeWithTheRefinementsTables) {
  const LoadedStructure s = LoadExampleStructure();
  const Lattice lattice = LatticeOf(s.model);
  const auto& ops = SymOpsOf(s.model);
  for (const ReportedBond& b : ReportedBonds()) {
    const DistanceResult r = MeasureDistance(lattice, ops, Atom(s.atoms, b.a), Atom(s.atoms, b.b));
    EXPECT_NEAR(r.distance, b.distance, 0.002) << b.a << "-" << b.b;
    EXPECT_EQ(r.to.symmetry, "") << b.a << "-" << b.b;
  }
  const auto angles = ReportedAngles();
  ASSERT_GT(angles.size(), 60u);
  for (const ReportedAngle& a : angles) {
    const AngleResult r = MeasureAngle(lattice, ops, Atom(s.atoms, a.a), Atom(s.atoms, a.vertex),
                                       Atom(s.atoms, a.c));
    EXPECT_NEAR(r.angle, a.angle, 0.1) << a.a << "-" << a.vertex << "-" << a.c;
  }
}

TEST(MeasuredGeometry, TakesTheNearestCopyAndNamesItsSymmetry) {
  const LoadedStructure s = LoadExampleStructure();
  const Lattice lattice = LatticeOf(s.model);
  const auto& ops = SymOpsOf(s.model);
  const MeasuredPoint o1 = Atom(s.atoms, "O1");
  // O1 and its own inversion copy through (1/2, 1/2, 1/2): the nearest
  // copy other than itself is not the point as listed, so measure from a
  // point beside it.
  MeasuredPoint beside = o1;
  beside.name = "X";
  beside.position = {1 - o1.position[0] + 0.01, 1 - o1.position[1], 1 - o1.position[2]};
  const DistanceResult r = MeasureDistance(lattice, ops, beside, o1);
  EXPECT_EQ(r.to.symmetry, "-x+1,-y+1,-z+1");
  const Vec3d expected{1 - o1.position[0] - beside.position[0], 1 - o1.position[1] - beside.position[1],
                       1 - o1.position[2] - beside.position[2]};
  EXPECT_NEAR(r.distance, MetricDistance(s.model.crystal.cell(), expected), 1e-6);
  EXPECT_EQ(DistanceText(beside, o1, r).find("(O1: -x+1,-y+1,-z+1)") != std::string::npos, true)
      << DistanceText(beside, o1, r);

  // C9-C10 with C10 listed at its inversion copy: the bond is found again.
  MeasuredPoint c10 = Atom(s.atoms, "C10");
  for (double& x : c10.position) x = -x;
  const DistanceResult bond = MeasureDistance(lattice, ops, Atom(s.atoms, "C9"), c10);
  EXPECT_NEAR(bond.distance, 1.4020, 0.002);
  EXPECT_EQ(bond.to.symmetry, "-x,-y,-z");
  // A translation alone is a symmetry code too.
  MeasuredPoint c14 = Atom(s.atoms, "C14");
  c14.position[0] += 1;
  const AngleResult angle = MeasureAngle(lattice, ops, c14, Atom(s.atoms, "C9"), c10);
  EXPECT_NEAR(angle.angle, 119.59, 0.1);  // the ring angle at C9 as reported
  EXPECT_EQ(angle.first.symmetry, "x-1,y,z");
  EXPECT_EQ(angle.last.symmetry, "-x,-y,-z");
}

TEST(MeasuredGeometry, AnAngleWithAPointOnTheVertexIsZero) {
  const Lattice lattice({10, 10, 10, 90, 90, 90});
  const std::vector<SymOp> ops{IdentityOp()};
  const AngleResult r = MeasureAngle(lattice, ops, {"A", {0.5, 0.5, 0.5}}, {"B", {0.5, 0.5, 0.5}},
                                     {"C", {0.6, 0.5, 0.5}});
  EXPECT_EQ(r.angle, 0);
  EXPECT_EQ(r.firstDistance, 0);
}

}  // namespace
}  // namespace zelka
