#include "calc/reflection_merge.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "calc/index_key.h"

namespace zelka {

namespace {

using Key = IndexKey;
using KeyHash = IndexKeyHash;

/// Whole-number rotations, so that equivalent indices compare exactly.
std::vector<std::array<std::array<int, 3>, 3>> IntegerRotations(const std::vector<SymOp>& ops) {
  std::vector<std::array<std::array<int, 3>, 3>> out(ops.size());
  for (std::size_t k = 0; k < ops.size(); ++k)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        out[k][i][j] = static_cast<int>(std::lround(ops[k].rotation[i][j]));
  return out;
}

/// The largest of h R over the rotations (in the order of the components):
/// the same for every member of a class.
Key ClassKey(const std::vector<std::array<std::array<int, 3>, 3>>& rotations, const Key& h) {
  Key best = h;
  for (const auto& r : rotations) {
    Key e{};
    for (int j = 0; j < 3; ++j) e[j] = h[0] * r[0][j] + h[1] * r[1][j] + h[2] * r[2][j];
    if (e > best) best = e;
  }
  return best;
}

/// Class of each reflection, numbered in the order of their first members.
std::vector<int> Classes(const std::vector<std::array<std::array<int, 3>, 3>>& rotations,
                         const std::vector<Vec3i>& hkl,
                         std::unordered_map<Key, int, KeyHash>& byKey) {
  std::vector<int> out(hkl.size());
  for (std::size_t i = 0; i < hkl.size(); ++i) {
    const Key key = ClassKey(rotations, {hkl[i][0], hkl[i][1], hkl[i][2]});
    out[i] = byKey.emplace(key, static_cast<int>(byKey.size())).first->second;
  }
  return out;
}

}  // namespace

MergedReflections MergeEquivalents(const std::vector<SymOp>& ops,
                                   const std::vector<Vec3i>& hkl, const std::vector<float>& fobs,
                                   const std::vector<float>& fcalc,
                                   const std::vector<float>& phases,
                                   const std::vector<float>& differenceWeight) {
  const auto ints = IntegerRotations(ops);
  std::unordered_map<Key, int, KeyHash> byKey;
  const std::vector<int> cls = Classes(ints, hkl, byKey);
  const std::size_t n = byKey.size();
  MergedReflections out;
  out.hkl.resize(n);
  const bool hasObs = fobs.size() == hkl.size() && !hkl.empty();
  const bool hasCalc = fcalc.size() == hkl.size() && !hkl.empty();
  const bool hasPhases = phases.size() == hkl.size() && !hkl.empty();
  const bool hasWeights = differenceWeight.size() == hkl.size() && !hkl.empty();
  std::vector<double> sumSquares(hasObs ? n : 0), sumWeights(hasWeights ? n : 0);
  std::vector<int> members(n, 0);
  if (hasCalc) out.fcalc.resize(n);
  if (hasPhases) out.phases.resize(n);
  for (std::size_t i = 0; i < hkl.size(); ++i) {
    const auto c = static_cast<std::size_t>(cls[i]);
    if (members[c]++ == 0) {
      out.hkl[c] = hkl[i];
      if (hasCalc) out.fcalc[c] = fcalc[i];
      if (hasPhases) out.phases[c] = phases[i];
    }
    if (hasObs) sumSquares[c] += static_cast<double>(fobs[i]) * fobs[i];
    if (hasWeights) sumWeights[c] += differenceWeight[i];
  }
  if (hasWeights) {
    out.differenceWeight.resize(n);
    for (std::size_t c = 0; c < n; ++c)
      out.differenceWeight[c] = static_cast<float>(sumWeights[c] / members[c]);
  }
  if (hasObs) {
    out.fobs.resize(n);
    for (std::size_t c = 0; c < n; ++c)
      out.fobs[c] = static_cast<float>(std::sqrt(sumSquares[c] / members[c]));
  }
  out.friedelWeight.assign(n, 2.0f);
  for (std::size_t c = 0; c < n; ++c) {
    const Vec3i& h = out.hkl[c];
    const Key minus = ClassKey(ints, {-static_cast<std::int64_t>(h[0]), -static_cast<std::int64_t>(h[1]),
                                      -static_cast<std::int64_t>(h[2])});
    const auto mate = byKey.find(minus);
    const bool zero = h[0] == 0 && h[1] == 0 && h[2] == 0;
    if (zero || (mate != byKey.end() && static_cast<std::size_t>(mate->second) != c))
      out.friedelWeight[c] = 1.0f;
  }
  return out;
}

int UniqueReflectionCount(const std::vector<SymOp>& ops, const std::vector<Vec3i>& hkl) {
  std::unordered_map<Key, int, KeyHash> byKey;
  Classes(IntegerRotations(ops), hkl, byKey);
  return static_cast<int>(byKey.size());
}

}  // namespace zelka
