// The first plane shown: the plane of the example's aromatic ring (the
// README's figure lays it through C9, C11, C13), and the structures that
// give no plane.
#include "calc/molecule_plane.h"

#include <gtest/gtest.h>

#include <cmath>

#include "example_structure.h"

namespace zelka {
namespace {

double Dot(const Vec3d& u, const Vec3d& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

TEST(MoleculePlane, TheExampleShowsItsAromaticRingPlane) {
  const LoadedStructure s = LoadExampleStructure();
  const Lattice lattice = LatticeOf(s.model);
  const auto& ops = SymOpsOf(s.model);
  const auto plane = MoleculePlane(lattice, ops, s.atoms);
  ASSERT_TRUE(plane) << plane.reason();
  auto site = [&](const char* label) {
    const AtomSite& a = s.atoms.sites[FindSite(s.atoms, label)];
    return Vec3d{a.x, a.y, a.z};
  };
  const auto ring = PlaneThroughSites(lattice, ops, {site("C9"), site("C11"), site("C13")});
  ASSERT_TRUE(ring);
  EXPECT_GT(std::fabs(Dot(plane->normal, ring->normal)), std::cos(3 * 3.14159265 / 180));
  // Every ring atom lies in the plane shown.
  for (const char* label : {"C9", "C10", "C11", "C12", "C13", "C14"})
    EXPECT_LT(std::fabs(DistanceFromPlane(lattice, *plane, site(label))), 0.1) << label;
  // Centred near the ring: within 2 A of its centre, on the plane.
  EXPECT_LT(lattice.Distance(plane->centre, ring->centre), 2.0);
  EXPECT_NEAR(std::fabs(Dot(plane->inPlaneX, plane->normal)), 0, 1e-9);
  EXPECT_EQ(static_cast<int>(plane->atoms.size()), s.atoms.count());
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(plane->centre[i], 0);
    EXPECT_LT(plane->centre[i], 1);
  }
}

TEST(MoleculePlane, NoThreeAtomsOffALineGiveNoPlane) {
  const Lattice lattice({10, 10, 10, 90, 90, 90});
  const std::vector<SymOp> ops{IdentityOp()};
  auto atoms = [](std::initializer_list<std::array<float, 3>> points) {
    AtomList list;
    int n = 0;
    for (const auto& p : points) {
      AtomSite s;
      s.label = "C" + std::to_string(++n);
      s.typeSymbol = "C";
      s.x = p[0], s.y = p[1], s.z = p[2];
      list.sites.push_back(s);
    }
    return list;
  };
  EXPECT_FALSE(MoleculePlane(lattice, ops, AtomList()));
  EXPECT_FALSE(MoleculePlane(lattice, ops, atoms({{0.5f, 0.5f, 0.5f}, {0.64f, 0.5f, 0.5f}})));
  // A chain along a line.
  EXPECT_FALSE(MoleculePlane(lattice, ops, atoms({{0.3f, 0.5f, 0.5f}, {0.44f, 0.5f, 0.5f},
                                                  {0.58f, 0.5f, 0.5f}})));
  // A bent chain of three lies in one plane: its normal is z.
  const auto bent = MoleculePlane(lattice, ops, atoms({{0.3f, 0.5f, 0.5f}, {0.44f, 0.5f, 0.5f},
                                                       {0.5f, 0.62f, 0.5f}}));
  ASSERT_TRUE(bent) << bent.reason();
  EXPECT_NEAR(std::fabs(bent->normal[2]), 1, 1e-6);
}

}  // namespace
}  // namespace zelka
