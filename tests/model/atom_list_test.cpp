#include "model/atom_list.h"

#include <gtest/gtest.h>

#include "model/space_group.h"

namespace zelka {

TEST(SiteMultiplicity, SpecialAndGeneralPositions) {
  const std::vector<SymOp> p1bar = SpaceGroupOperations("P -1");
  const std::vector<SymOp> p21c = SpaceGroupOperations("P 21/c");
  const std::vector<SymOp> identityOnly = Crystal().symOps;
  struct Case {
    const std::vector<SymOp>* ops;
    Vec3f point;
    int expected;
  } cases[] = {
      {&p1bar, {0, 0, 0}, 1},
      {&p1bar, {0.5f, 0, 0}, 1},
      {&p1bar, {0.1f, 0.2f, 0.3f}, 2},
      {&p1bar, {1, -1, 0}, 1},              // reduced to 0 before comparing
      {&p1bar, {0.50005f, 0.5f, 0.5f}, 1},  // image differs by 0.0001
      {&p1bar, {0.5002f, 0.5f, 0.5f}, 2},   // image differs by 0.0004
      {&p1bar, {0.00005f, 0, 0}, 2},        // no wrap-around at the cell edge
      {&p21c, {0, 0, 0}, 2},
      {&p21c, {0.1f, 0.2f, 0.3f}, 4},
      {&identityOnly, {0.3f, 0.7f, 0.9f}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SiteMultiplicity(*c.ops, c.point), c.expected)
        << c.point[0] << " " << c.point[1] << " " << c.point[2];
  }
}

TEST(AtomList, AppendAndRemove) {
  AtomList list;
  EXPECT_EQ(list.count(), 0);
  RemoveSite(list, 0);
  RemoveSite(list, -1);
  EXPECT_EQ(list.count(), 0);

  AtomSite a;
  a.label = "C1";
  AppendSite(list, a);
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.sites[0].label, "C1");
  EXPECT_EQ(list.unsaved, 0);
  RemoveSite(list, 0);
  EXPECT_EQ(list.count(), 0);

  for (const char* label : {"A", "B", "C"}) {
    a.label = label;
    AppendSite(list, a);
  }
  RemoveSite(list, 3);
  RemoveSite(list, -1);
  EXPECT_EQ(list.count(), 3);
  RemoveSite(list, 1);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.sites[0].label, "A");
  EXPECT_EQ(list.sites[1].label, "C");
  EXPECT_EQ(list.unsaved, 0);
}

TEST(AtomList, DefaultSites) {
  const AtomList list(2);
  ASSERT_EQ(list.count(), 2);
  const AtomSite& s = list.sites[1];
  EXPECT_EQ(s.multiplicity, 1);
  EXPECT_EQ(s.anisotropic, 0);
  EXPECT_FLOAT_EQ(s.occupancy, 1);
  EXPECT_FLOAT_EQ(s.uIso, 0.02f);
  EXPECT_EQ(AtomList(-3).count(), 0);
}

}  // namespace zelka
