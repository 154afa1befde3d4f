// A Patterson map must not depend on how many Friedel mates a list spells
// out: a real acentric list (sucrose, P 21, 2680 of its 3318 reflections with
// their mate listed) against the same data with one of each pair and with
// every mate.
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

namespace zelka {

namespace {

struct Listed {
  std::vector<Vec3i> hkl;
  std::vector<float> f;
};

Vec3i Minus(const Vec3i& h) { return {-h[0], -h[1], -h[2]}; }

// Writes the list as a reflection CIF and loads it into a copy of `base`.
MapModel PattersonOf(const MapModel& base, const Listed& list) {
  const std::string path = ::testing::TempDir() + "zelka_friedel_" + std::to_string(::getpid()) +
                           "_" + std::to_string(list.hkl.size()) + ".cif";
  {
    std::ofstream out(path);
    out << "data_split\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_meas\n";
    for (std::size_t i = 0; i < list.hkl.size(); ++i)
      out << list.hkl[i][0] << ' ' << list.hkl[i][1] << ' ' << list.hkl[i][2] << ' '
          << std::to_string(list.f[i]) << '\n';
  }
  MapModel model = base;
  AtomList atoms;
  auto reader = ReadCifFile(path);
  std::remove(path.c_str());
  EXPECT_TRUE(reader);
  if (!reader) return model;
  reader->ReadBlock();
  LoadChosenData(*reader, model, atoms, {false, false, false, true});
  // Fine enough that every term lies inside the grid (|2h| < N): a term on
  // the Nyquist element would share it with its mate.
  model.grid.step = 0.3f;
  {
    const Status made = RequestMap(model, MapChoice{MapCoefficient::Fobs, MapKind::Patterson, {}, {}});
    EXPECT_TRUE(made.ok()) << made.reason();
  }
  return model;
}

float LargestDifference(const MapModel& a, const MapModel& b) {
  float d = 0;
  for (std::size_t i = 0; i < a.grid.values.size(); ++i)
    d = std::max(d, std::fabs(a.grid.values[i] - b.grid.values[i]));
  return d;
}

TEST(PattersonWeightTest, FriedelMatesListedOrNotGiveTheSameMap) {
  const std::string data = ZELKA_TEST_DATA;
  MapModel base;
  AtomList atoms;
  auto structure = ReadCifFile(data + "/sucrose_P21/sucrose.cif");
  auto reflections = ReadCifFile(data + "/sucrose_P21/sucrose.fcf");
  ASSERT_TRUE(structure && reflections);
  structure->ReadBlock();
  LoadChosenData(*structure, base, atoms, {true, true, false, false});
  reflections->ReadBlock();
  ASSERT_EQ(reflections->reflectionCount, 3318);

  Listed listed{reflections->reflectionHkl, reflections->fObs};
  std::map<Vec3i, std::size_t> at;
  for (std::size_t i = 0; i < listed.hkl.size(); ++i) at[listed.hkl[i]] = i;
  // One of each pair, with the mean F^2 of the two; and that list with every
  // mate added at the same amplitude.
  Listed onePerPair, allMates;
  int pairs = 0;
  for (std::size_t i = 0; i < listed.hkl.size(); ++i) {
    const auto mate = at.find(Minus(listed.hkl[i]));
    const bool paired = mate != at.end() && mate->second != i;
    if (paired && mate->second < i) continue;
    pairs += paired ? 1 : 0;
    const float f = listed.f[i];
    const float g = paired ? listed.f[mate->second] : f;
    const float mean = std::sqrt((f * f + g * g) / 2);
    onePerPair.hkl.push_back(listed.hkl[i]);
    onePerPair.f.push_back(mean);
    allMates.hkl.push_back(listed.hkl[i]);
    allMates.f.push_back(mean);
    if (listed.hkl[i] != Minus(listed.hkl[i])) {
      allMates.hkl.push_back(Minus(listed.hkl[i]));
      allMates.f.push_back(mean);
    }
  }
  ASSERT_EQ(pairs, 1340);

  const MapModel asListed = PattersonOf(base, listed);
  const MapModel single = PattersonOf(base, onePerPair);
  const MapModel complete = PattersonOf(base, allMates);
  ASSERT_TRUE(asListed.grid.HoldsMap() && single.grid.HoldsMap() && complete.grid.HoldsMap());
  const float tolerance = 1e-5f * single.grid.maxValue;
  EXPECT_LE(LargestDifference(asListed, single), tolerance) << "of " << single.grid.maxValue;
  EXPECT_LE(LargestDifference(complete, single), tolerance) << "of " << single.grid.maxValue;
}

}  // namespace

}  // namespace zelka
