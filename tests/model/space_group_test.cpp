#include "model/space_group.h"

#include <gemmi/symmetry.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "model/symop_text.h"

namespace zelka {

namespace {

struct Ops {
  SymRotations rotations{};
  SymTranslations translations{};
  int count = 0;
};

Ops Expand(const std::string& text) {
  Ops ops;
  ops.count = ExpandSpaceGroup(text, ops.rotations, ops.translations);
  return ops;
}

std::vector<std::string> Triplets(const Ops& ops) {
  std::vector<std::string> out;
  for (int i = 0; i < ops.count; ++i)
    out.push_back(FormatSymopTriplet(ops.rotations[i], ops.translations[i]));
  return out;
}

SymbolField Field(const std::string& text, int at = 0) {
  SymbolField f = BlankSymbolField();
  std::memcpy(f.data() + at, text.data(), std::min<size_t>(text.size(), SymbolFieldLength - at));
  return f;
}

SymbolField HallField(const std::string& symbol) {
  SymbolField f = Field("HALL");
  std::memcpy(f.data() + 5, symbol.data(), std::min<size_t>(symbol.size(), 15));
  return f;
}

// Composition of operations i and j, reduced modulo whole lattice translations.
bool ListIsClosed(const Ops& ops) {
  for (int i = 0; i < ops.count; ++i) {
    for (int j = 0; j < ops.count; ++j) {
      Mat3f R{};
      Vec3f t{};
      for (int r = 0; r < 3; ++r) {
        t[r] = ops.translations[i][r];
        for (int c = 0; c < 3; ++c) {
          t[r] += ops.rotations[i][r][c] * ops.translations[j][c];
          for (int k = 0; k < 3; ++k) R[r][c] += ops.rotations[i][r][k] * ops.rotations[j][k][c];
        }
        t[r] -= std::floor(t[r] + 1e-4f);
      }
      bool found = false;
      for (int k = 0; k < ops.count && !found; ++k) {
        if (ops.rotations[k] != R) continue;
        found = true;
        for (int r = 0; r < 3; ++r) {
          if (std::fabs(ops.translations[k][r] - t[r]) > 1e-4f) found = false;
        }
      }
      if (!found) return false;
    }
  }
  return true;
}

}  // namespace

TEST(SpaceGroupExpansion, KnownGroupsInListOrder) {
  EXPECT_EQ(Triplets(Expand("P 1")), (std::vector<std::string>{"x,y,z"}));
  EXPECT_EQ(Triplets(Expand("P -1")), (std::vector<std::string>{"x,y,z", "-x,-y,-z"}));
  EXPECT_EQ(Triplets(Expand("P 21/c")),
            (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"}));
  EXPECT_EQ(Triplets(Expand("C 2/c")),
            (std::vector<std::string>{"x,y,z", "-x,y,-z+1/2", "-x,-y,-z", "x,-y,z+1/2",
                                      "x+1/2,y+1/2,z", "-x+1/2,y+1/2,-z+1/2", "-x+1/2,-y+1/2,-z",
                                      "x+1/2,-y+1/2,z+1/2"}));
  EXPECT_EQ(Expand("F m -3 m").count, 192);
}

TEST(SpaceGroupExpansion, TextConventions) {
  const auto p21c = Triplets(Expand("P 21/c"));
  // Blanks, underscores, case, numbers, prefixes and trailing blanks.
  for (const char* text : {"P21/c", "  P 21/c   ", "P 1 21/c 1", "p 21/C", "P 2_1/c", "14", "14   ",
                           "VolA P 21/c", "vola14", "Vol1 P21/c", "VOLI P 21/c", "Hall -P 2ybc",
                           "hall  -p 2ybc"}) {
    EXPECT_EQ(Triplets(Expand(text)), p21c) << text;
  }
  // Unknown texts, numbers out of range, CCP4-only numbers, empty Hall.
  for (const char* text : {"", "   ", "Q 21/c", "0", "231", "1014", "4005", "Hall", "Hall   ",
                           "Hall -P 2q", "P 21/c junk"}) {
    EXPECT_EQ(Expand(text).count, 0) << text;
  }
}

TEST(SpaceGroupExpansion, SettingCodes) {
  // Origin choices: ":1"/"S" have the inversion at 1/4,1/4,1/4; ":2"/"Z" at the origin.
  const auto origin1 = Triplets(Expand("P n n n:1"));
  const auto origin2 = Triplets(Expand("P n n n:2"));
  ASSERT_EQ(origin1.size(), 8u);
  EXPECT_NE(origin1, origin2);
  EXPECT_EQ(Triplets(Expand("P n n n")), origin1);
  EXPECT_EQ(Triplets(Expand("P n n n S")), origin1);
  EXPECT_EQ(Triplets(Expand("P n n nZ")), origin2);
  EXPECT_EQ(Triplets(Expand("P n n n            Z")), origin2);
  EXPECT_EQ(Triplets(Expand("48:2")), origin2);
  // Rhombohedral groups: hexagonal axes first, R on request.
  EXPECT_EQ(Expand("R -3").count, 18);
  EXPECT_EQ(Expand("R -3 H").count, 18);
  EXPECT_EQ(Expand("R -3:R").count, 6);
  EXPECT_EQ(Expand("R -3 R").count, 6);
  // Monoclinic cell choice by its code.
  EXPECT_EQ(Expand("C2:b1").count, 4);
}

TEST(SpaceGroupExpansion, FailureLeavesArraysAndLaterCallsAlone) {
  Ops ops = Expand("P 21/c");
  const auto before = ops.rotations;
  EXPECT_EQ(ExpandSpaceGroup("nonsense", ops.rotations, ops.translations), 0);
  EXPECT_EQ(ops.rotations, before);
  EXPECT_EQ(ExpandSpaceGroup("Hall -P 2ybc(", ops.rotations, ops.translations), 0);
  // Numbers too long for the change of basis (they overflowed inside its
  // reader) are refused before it.
  for (const char* hall : {"Hall P 1 (x+9223372036854775807,y,z)", "Hall P 2 (x+1066666656,y,z)",
                           "Hall -P 2ybc (x,y,z+001)"}) {
    EXPECT_EQ(ExpandSpaceGroup(hall, ops.rotations, ops.translations), 0) << hall;
  }
  EXPECT_EQ(Expand("P 21/c").count, 4);
}

// Every setting in the table: identity first, translations in twelfths in
// [0, 1), the full order, and a list closed under composition.
TEST(SpaceGroupExpansion, EverySettingOfTheTable) {
  int checked = 0;
  for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main) {
    const std::string name = sg.xhm();
    SCOPED_TRACE(name);
    const auto info = LookUpSpaceGroup("Hall " + std::string(sg.hall));
    ASSERT_TRUE(info.has_value());
    const gemmi::GroupOps reference = sg.operations();
    const int order = static_cast<int>(reference.sym_ops.size() * reference.cen_ops.size());
    const Ops ops = Expand("Hall " + std::string(sg.hall));
    ASSERT_EQ(ops.count, order);
    ASSERT_LE(ops.count, MaxSymOps);
    EXPECT_EQ(ops.count, static_cast<int>(info->centrings.size() * info->representatives.size() *
                                          (info->centric ? 2 : 1)));
    EXPECT_EQ(info->centrings[0], (Vec3i{0, 0, 0}));
    EXPECT_EQ(ops.rotations[0], (Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
    EXPECT_EQ(ops.translations[0], (Vec3f{0, 0, 0}));
    for (int i = 0; i < ops.count; ++i) {
      for (int r = 0; r < 3; ++r) {
        const float t = ops.translations[i][r];
        EXPECT_GE(t, 0.0f);
        EXPECT_LT(t, 1.0f);
        EXPECT_FLOAT_EQ(t * 12, std::round(t * 12));
      }
    }
    EXPECT_TRUE(ListIsClosed(ops));
    // The H-M name finds a group of the same order.
    EXPECT_EQ(Expand(name).count, order);
    ++checked;
  }
  EXPECT_GT(checked, 500);
}

TEST(BlockSymmetry, RetriesOriginChoiceTwoWhenTheInversionIsOffTheOrigin) {
  Ops ops;
  SymbolField hm = Field("P n n n");
  const int n = ExpandBlockSymmetry(hm, HallField(""), ops.rotations, ops.translations);
  ASSERT_EQ(n, 8);
  ops.count = n;
  EXPECT_EQ(Triplets(ops), Triplets(Expand("P n n n:2")));
  EXPECT_EQ(TrimmedSymbol(hm), "P n n n");
  EXPECT_EQ(std::string(hm.data()), "P n n n             ");
}

TEST(BlockSymmetry, TwentyCharacterSymbolLosesItsLastCharacterOnRetry) {
  // Origin choice 1 asked for in the 20th position: the retry overwrites that
  // position, fails ("P n n n:Z" is no setting) and keeps the first list.
  Ops ops;
  SymbolField hm = Field("P n n n:           1");
  ASSERT_EQ(std::string(hm.data()).size(), 20u);
  ops.count = ExpandBlockSymmetry(hm, HallField(""), ops.rotations, ops.translations);
  EXPECT_EQ(ops.count, 8);
  EXPECT_EQ(Triplets(ops), Triplets(Expand("P n n n:1")));
  EXPECT_EQ(TrimmedSymbol(hm), "P n n n:");
}

TEST(BlockSymmetry, FallsBackToHallAndFailsWithoutEither) {
  Ops ops;
  SymbolField unknown = Field("P 99/q");
  EXPECT_EQ(ExpandBlockSymmetry(unknown, HallField("-P 2ybc"), ops.rotations, ops.translations), 4);
  SymbolField blank = BlankSymbolField();
  EXPECT_EQ(ExpandBlockSymmetry(blank, HallField(""), ops.rotations, ops.translations), 0);
  // The inversion of a Hall group is not moved.
  SymbolField blank2 = BlankSymbolField();
  ops.count = ExpandBlockSymmetry(blank2, HallField("-P 2ab 2bc"), ops.rotations, ops.translations);
  EXPECT_EQ(ops.count, 8);
}

// Inputs found by fuzzing that once crashed the Hall-symbol parsing.
TEST(SpaceGroupExpansion, MalformedHallSymbolsAreRefusedSafely) {
  for (const char* text : {"Hall C22\" =", "Hall P 3 2\"1", "Hall P 3*1", "Hall P 4 2'1",
                           "Hall -P 6 2\"5", "Hall P 2 2*3"}) {
    EXPECT_EQ(Expand(text).count, 0) << text;
  }
  // Screw subscripts on explicit or implied principal axes still parse.
  EXPECT_EQ(Expand("Hall P 2ac 2ab").count, 4);
  EXPECT_EQ(Expand("Hall P 4w 2c").count, 8);
  EXPECT_EQ(Expand("Hall P 31 2c (0 0 1)").count, 6);
}

TEST(SpaceGroupExpansion, TextEndsAtNul) {
  using namespace std::string_literals;
  EXPECT_EQ(Expand("P -3 -21\0x"s).count, 0);
  EXPECT_EQ(Expand("Hall P -3 -21\0x"s).count, 0);
  EXPECT_EQ(Expand("P 21/c\0garbage"s).count, 4);
}

}  // namespace zelka
