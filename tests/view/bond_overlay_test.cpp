// Bonds drawn on the plane of the example's aromatic ring, against the bond
// lengths its CIF reports, and bonds across a cell edge and a symmetry copy.
#include "view/bond_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "calc/model_crystal.h"
#include "files/cif_loading.h"
#include "overlay_fixture.h"
#include "view/plane_request.h"
#include "model/result.h"

namespace zelka {
namespace {

TEST(BondOverlay, TheRingPlaneShowsTheRingBondsAtTheirLengths) {
  MapModel model;
  AtomList atoms;
  auto reader = ReadCifFile(std::string(ZELKA_TEST_DATA) + "/ntd106c_P-1/P-1.cif");
  ASSERT_TRUE(reader);
  reader->ReadBlock();
  LoadChosenData(*reader, model, atoms, DataGroups::Structure());
  FitFrameToImage(model, 800, 600);
  ResetFrame(model);
  UpdateFrame(model);
  PlaneRequest request;
  request.atoms = {"C9", "C11", "C13"};
  ASSERT_TRUE(ApplyPlaneRequest(request, model, atoms));
  // Lengths from the CIF's _geom_bond table.
  const std::map<std::string, double> ring{{"C14-C9", 1.3947}, {"C10-C9", 1.4020},
                                           {"C10-C11", 1.3820}, {"C11-C12", 1.4113},
                                           {"C12-C13", 1.3818}, {"C13-C14", 1.4045}};
  std::map<std::string, int> seen;
  for (const BondLine& b : BondOverlay(model, atoms)) {
    std::string x = atoms.sites[b.atomA].label, y = atoms.sites[b.atomB].label;
    if (x > y) std::swap(x, y);
    const auto it = ring.find(x + "-" + y);
    if (it == ring.end()) continue;
    ++seen[it->first];
    EXPECT_NEAR(b.length, it->second, 0.003) << it->first;
    const float pixels = std::hypot(b.x2 - b.x1, b.y2 - b.y1);
    EXPECT_NEAR(pixels * model.frame.angstromPerPixel, it->second, 0.02) << it->first;  // in the plane
  }
  for (const auto& [name, length] : ring) EXPECT_GE(seen[name], 1) << name;
}

TEST(BondOverlay, BondsJoinCopiesAcrossTheCellEdgeAndUnderSymmetry) {
  MapModel model = CubeAtFiftyPixelsPerAngstrom();  // 10 A cube, plane z = 0.5
  auto carbon = [](AtomList list) {
    for (AtomSite& s : list.sites) s.typeSymbol = "C";
    return list;
  };
  // C2's translate at x = -0.1 lies 1.5 A from C1 at 0.05.
  const AtomList edge = carbon(Atoms({Site("C1", 0.05f, 0.5f, 0.5f), Site("C2", 0.9f, 0.5f, 0.5f)}));
  const auto bonds = BondOverlay(model, edge);
  ASSERT_FALSE(bonds.empty());
  for (const BondLine& b : bonds) {
    EXPECT_NEAR(b.length, 1.5, 1e-3);
    EXPECT_NE(b.atomA, b.atomB);
  }
  // One atom 0.5 A from the inversion centre at (1/2, 1/2, 1/2) bonds to its own copy.
  const AtomList lone = carbon(Atoms({Site("C1", 0.45f, 0.5f, 0.5f)}));
  EXPECT_TRUE(BondOverlay(model, lone).empty());
  AddInversion(model);
  const auto own = BondOverlay(model, lone);
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(own[0].atomA, own[0].atomB);
  EXPECT_NEAR(own[0].length, 1.0, 1e-3);
}

}  // namespace
}  // namespace zelka
