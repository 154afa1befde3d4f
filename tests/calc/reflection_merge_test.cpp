// Merging the symmetry equivalents of a real unmerged list (P 1 2/c 1, rows
// of a raw data set with every equivalent and Friedel mate measured several
// times) against a merge written out by hand for the group.
#include "calc/reflection_merge.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "calc/grid_map.h"
#include "calc/map_request.h"
#include "files/cif_loading.h"
#include "model/space_group.h"

namespace zelka {

namespace {

// The four equivalents of h k l in 2/m with b unique; the largest names the class.
Vec3i ClassOf(const Vec3i& h) {
  return std::max({h, Vec3i{-h[0], h[1], -h[2]}, Vec3i{-h[0], -h[1], -h[2]}, Vec3i{h[0], -h[1], h[2]}});
}

MapModel Loaded(const std::string& path) {
  MapModel model;
  AtomList atoms;
  auto reader = ReadCifFile(path);
  EXPECT_TRUE(reader) << path;
  if (!reader) return model;
  reader->ReadBlock();
  LoadChosenData(*reader, model, atoms, {true, true, true, true});
  return model;
}

TEST(ReflectionMergeTest, UnmergedListMergesToTheMeanIntensityOfEachClass) {
  const std::string path = std::string(ZELKA_TEST_DATA) + "/unmerged_P2c/low_order.cif";
  MapModel unmerged = Loaded(path);
  const Reflections& list = unmerged.reflections;
  ASSERT_EQ(list.count(), 2405);
  ASSERT_EQ(unmerged.crystal.operationCount(), 4);

  // By hand: the mean F^2 of every class.
  std::map<Vec3i, std::pair<double, int>> classes;
  for (int i = 0; i < list.count(); ++i) {
    auto& c = classes[ClassOf(list.hkl[i])];
    c.first += double(list.fobs[i]) * list.fobs[i];
    ++c.second;
  }
  ASSERT_EQ(classes.size(), 204u);

  const std::vector<SymOp>& ops = unmerged.crystal.symOps;
  EXPECT_EQ(UniqueReflectionCount(ops, list.hkl), 204);
  EXPECT_EQ(CountUniqueReflections(unmerged.crystal, list), 204);
  const MergedReflections merged = MergeEquivalents(ops, list.hkl, list.fobs, {}, {});
  ASSERT_EQ(merged.count(), 204);
  EXPECT_TRUE(merged.fcalc.empty());
  for (int c = 0; c < merged.count(); ++c) {
    const auto& expected = classes.at(ClassOf(merged.hkl[c]));
    EXPECT_NEAR(merged.fobs[c], std::sqrt(expected.first / expected.second),
                1e-5 * (1 + merged.fobs[c]));
    // A centrosymmetric group: the mates fall in the class itself.
    const bool origin = merged.hkl[c] == Vec3i{0, 0, 0};
    EXPECT_EQ(merged.friedelWeight[c], origin ? 1.0f : 2.0f);
  }

  // The map of the unmerged list is the map of the list merged by hand.
  const std::string mergedPath = ::testing::TempDir() + "zelka_merged_" +
                                 std::to_string(::getpid()) + ".cif";
  {
    std::ifstream in(path);
    std::ofstream out(mergedPath);
    std::string line;
    while (std::getline(in, line) && line.find("_refln_index_h") == std::string::npos)
      out << line << '\n';
    out << "_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_meas\n";
    for (const auto& [h, c] : classes)
      out << h[0] << ' ' << h[1] << ' ' << h[2] << ' ' << std::to_string(std::sqrt(c.first / c.second))
          << '\n';
  }
  MapModel byHand = Loaded(mergedPath);
  std::remove(mergedPath.c_str());
  ASSERT_EQ(byHand.reflections.count(), 204);
  for (MapModel* m : {&unmerged, &byHand}) {
    m->grid.step = 1.0f;
    {
      const Status made = RequestMap(*m, MapChoice{MapCoefficient::Fobs, MapKind::Patterson, {}, {}});
      ASSERT_TRUE(made.ok()) << made.reason();
    }
  }
  ASSERT_EQ(unmerged.grid.values.size(), byHand.grid.values.size());
  float largest = 0;
  for (std::size_t i = 0; i < byHand.grid.values.size(); ++i)
    largest = std::max(largest, std::fabs(unmerged.grid.values[i] - byHand.grid.values[i]));
  EXPECT_LE(largest, 1e-5f * byHand.grid.maxValue) << "of " << byHand.grid.maxValue;
}

TEST(ReflectionMergeTest, AcentricMatesStayApartAndWeighEachOther) {
  // P 21: h k l and -h k -l are one class; -h -k -l is the mate class.
  const std::vector<SymOp> p21 = SpaceGroupOperations("P 1 21 1");
  const std::vector<Vec3i> hkl = {{1, 2, 3}, {-1, 2, -3}, {-1, -2, -3}, {2, 1, 0}, {2, 0, 1}, {0, 0, 0}};
  const std::vector<float> fobs = {3, 4, 5, 6, 7, 8};
  const std::vector<float> fcalc = {1, 2, 3, 4, 5, 6};
  const std::vector<float> phases = {10, 20, 30, 40, 50, 60};
  const MergedReflections m = MergeEquivalents(p21, hkl, fobs, fcalc, phases);
  ASSERT_EQ(m.count(), 5);
  EXPECT_EQ(m.hkl, (std::vector<Vec3i>{{1, 2, 3}, {-1, -2, -3}, {2, 1, 0}, {2, 0, 1}, {0, 0, 0}}));
  EXPECT_FLOAT_EQ(m.fobs[0], std::sqrt(12.5f));
  EXPECT_EQ(m.fcalc, (std::vector<float>{1, 3, 4, 5, 6}));
  EXPECT_EQ(m.phases, (std::vector<float>{10, 30, 40, 50, 60}));
  // h0l is centric in P 21 (its mate -h 0 -l is an equivalent).
  EXPECT_EQ(m.friedelWeight, (std::vector<float>{1, 1, 2, 2, 1}));
}

}  // namespace

}  // namespace zelka
