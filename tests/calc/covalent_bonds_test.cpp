// Covalent bonds and fragments against the bond table the refinement
// program wrote into the example's CIF.
#include "calc/covalent_bonds.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "example_structure.h"

namespace zelka {
namespace {

// Every pair of sites is tested once against the nearest symmetry copy of the second atom. Bonded
// pairs are stored as ordered label pairs, so the sets match whichever atom the CIF lists first.
TEST(CovalentBonds, FindsExactlyTheBondsTheRefinementReports) {
  const LoadedStructure s = LoadExampleStructure();
  const Lattice lattice = LatticeOf(s.model);
  const auto& ops = SymOpsOf(s.model);
  std::set<std::pair<std::string, std::string>> found;
  for (int i = 0; i < s.atoms.count(); ++i) {
    for (int j = i + 1; j < s.atoms.count(); ++j) {
      const AtomSite& a = s.atoms.sites[i];
      const AtomSite& b = s.atoms.sites[j];
      // The distance is to the symmetry-equivalent position of b nearest to a. Bonds through
      // symmetry or across cell edges are therefore counted.
      const SymmetryCopy copy = NearestCopy(lattice, ops, {b.x, b.y, b.z}, {a.x, a.y, a.z});
      if (IsBondLength(CovalentRadius(a), CovalentRadius(b), copy.distance))
        found.insert(std::minmax(a.label, b.label));
    }
  }
  std::set<std::pair<std::string, std::string>> reported;
  for (const ReportedBond& b : ReportedBonds()) reported.insert(std::minmax(b.a, b.b));
  // Fails if the loop parser returns no rows, which would otherwise let two empty sets compare
  // equal.
  ASSERT_EQ(reported.size(), 45u);
  EXPECT_EQ(found, reported);
}

TEST(CovalentBonds, RadiiComeFromTheElementOfTypeOrLabel) {
  struct Case {
    const char* type;
    const char* label;
    double radius;
  } cases[] = {{"C", "C9", 0.73}, {"O2-", "O1", 0.66}, {"", "Cu1", 1.32},
               {"H", "H2A", 0.31}, {"", "Q1", 0},      {"", "", 0}};
  for (const Case& c : cases) {
    AtomSite site;
    site.typeSymbol = c.type;
    site.label = c.label;
    EXPECT_NEAR(CovalentRadius(site), c.radius, 1e-6) << c.label;
  }
  EXPECT_FALSE(IsBondLength(0.73, 0, 1.0));          // an unknown element bonds to nothing
  EXPECT_FALSE(IsBondLength(0.73, 0.73, 0.2));       // atoms on top of each other
  // 1.855 lies inside the limit of 2 x 0.73 + 0.4 and 1.865 lies outside it, which pins the 0.4 A
  // tolerance between the two.
  EXPECT_TRUE(IsBondLength(0.73, 0.73, 1.855));      // 2 x 0.73 + 0.4 = 1.86
  EXPECT_FALSE(IsBondLength(0.73, 0.73, 1.865));
}

TEST(CovalentBonds, TheExampleIsOneMoleculePutTogether) {
  const LoadedStructure s = LoadExampleStructure();
  const Lattice lattice = LatticeOf(s.model);
  const auto fragments = ConnectedFragments(lattice, SymOpsOf(s.model), s.atoms);
  ASSERT_EQ(fragments.size(), 1u);
  // The whole example is one connected molecule, so its single fragment holds as many atoms as
  // there are sites.
  ASSERT_EQ(static_cast<int>(fragments[0].size()), s.atoms.count());
  // Each reported bond joins the copies placed in the fragment.
  std::vector<Vec3d> at(static_cast<std::size_t>(s.atoms.count()));
  // Indexed by site number, so at holds the position at which the fragment placed each atom.
  for (const FragmentAtom& a : fragments[0]) at[a.index] = a.position;
  for (const ReportedBond& b : ReportedBonds()) {
    // Plain distances between the placed positions must match the CIF within 0.002 A. This shows
    // the fragment joined the bonded copies.
    const double d = lattice.Distance(at[FindSite(s.atoms, b.a)], at[FindSite(s.atoms, b.b)]);
    EXPECT_NEAR(d, b.distance, 0.002) << b.a << "-" << b.b;
  }
}

TEST(CovalentBonds, SeparateMoleculesAreSeparateFragmentsLargestFirst) {
  const Lattice lattice({10, 10, 10, 90, 90, 90});
  const std::vector<SymOp> ops{IdentityOp()};
  AtomList atoms;
  auto add = [&](const char* label, float x, float y, float z) {
    AtomSite s;
    s.label = label;
    s.typeSymbol = std::string(label).substr(0, 1);
    s.x = x, s.y = y, s.z = z;
    atoms.sites.push_back(s);
  };
  // In the 10 A cubic cell, C1-C2 are 1.5 A apart, C3-C4 are 0.5 A apart across the edge (0.99 to
  // 1.04), and C4-C5 are 0.9 A apart. O1 is far from every other atom.
  add("O1", 0.1f, 0.1f, 0.1f);                                 // a lone atom far away
  add("C1", 0.5f, 0.5f, 0.5f), add("C2", 0.65f, 0.5f, 0.5f);   // ethane-like pair
  add("C3", 0.99f, 0.5f, 0.5f), add("C4", 0.04f, 0.5f, 0.5f);  // a pair across the cell edge
  add("C5", 0.13f, 0.5f, 0.5f);
  const auto fragments = ConnectedFragments(lattice, ops, atoms);
  // Three fragments are expected: C3-C4-C5, the C1-C2 pair and the lone O1, with the largest
  // first.
  ASSERT_EQ(fragments.size(), 3u);
  EXPECT_EQ(fragments[0].size(), 3u);  // C3-C4-C5 joined through the cell edge
  // The first two placed atoms are 0.5 A apart, the C3-C4 distance across the edge, so the
  // fragment holds adjacent copies rather than the listed coordinates.
  EXPECT_NEAR(lattice.Distance(fragments[0][0].position, fragments[0][1].position), 0.5, 1e-5);
}

}  // namespace
}  // namespace zelka
