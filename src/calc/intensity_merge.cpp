#include "calc/intensity_merge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "calc/lattice.h"

namespace zelka {

namespace {

// An operation in whole numbers: rotation, translation in twelfths.
struct IntOp {
  int r[3][3];
  int t[3];
};

std::vector<IntOp> IntegerOps(const std::vector<SymOp>& ops) {
  std::vector<IntOp> out;
  out.reserve(ops.size());
  for (const SymOp& op : ops) {
    IntOp o{};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) o.r[i][j] = static_cast<int>(std::lround(op.rotation[i][j]));
      const long t = std::lround(static_cast<double>(op.translation[i]) * 12.0);
      o.t[i] = static_cast<int>(((t % 12) + 12) % 12);
    }
    out.push_back(o);
  }
  return out;
}

// h' = h R (h as a row).
Vec3i Apply(const IntOp& op, const Vec3i& h) {
  Vec3i out;
  for (int j = 0; j < 3; ++j) out[j] = h[0] * op.r[0][j] + h[1] * op.r[1][j] + h[2] * op.r[2][j];
  return out;
}

bool Absent(const std::vector<IntOp>& ops, const Vec3i& h) {
  for (const IntOp& op : ops) {
    if (Apply(op, h) != h) continue;
    const long shift = static_cast<long>(h[0]) * op.t[0] + static_cast<long>(h[1]) * op.t[1] +
                       static_cast<long>(h[2]) * op.t[2];
    if (shift % 12 != 0) return true;
  }
  return false;
}

// The distinct rotations, each once.
std::vector<IntOp> DistinctRotations(const std::vector<IntOp>& ops) {
  std::vector<IntOp> out;
  for (const IntOp& op : ops) {
    const bool seen = std::any_of(out.begin(), out.end(), [&](const IntOp& o) {
      return std::equal(&o.r[0][0], &o.r[0][0] + 9, &op.r[0][0]);
    });
    if (!seen) out.push_back(op);
  }
  return out;
}

std::uint64_t Key(const Vec3i& h) {
  // Indices are read within +-9999 and stay so under the rotations (entries
  // -1..1, at most two non-zero per column in every setting): 17 bits each.
  auto field = [](int v) { return static_cast<std::uint64_t>(v + 65536) & 0x1FFFF; };
  return (field(h[0]) << 34) | (field(h[1]) << 17) | field(h[2]);
}

// The largest equivalent (lexicographically) under the rotations, and under
// their negations when Friedel mates count as equivalent.
Vec3i Representative(const std::vector<IntOp>& rotations, const Vec3i& h, bool friedel) {
  Vec3i best = h;
  for (const IntOp& op : rotations) {
    const Vec3i e = Apply(op, h);
    if (e > best) best = e;
    if (friedel) {
      const Vec3i m{-e[0], -e[1], -e[2]};
      if (m > best) best = m;
    }
  }
  return best;
}

// A twin's other components add intensity at an index the main one leaves
// absent; the row is absent only when every component's index is.
bool AbsentInEveryComponent(const std::vector<IntOp>& ops, const std::vector<TwinComponent>& twins,
                            const Vec3i& h) {
  if (!Absent(ops, h)) return false;
  for (const TwinComponent& twin : twins) {
    const auto& M = twin.matrix;
    Vec3i t;
    for (int i = 0; i < 3; ++i) t[i] = M[i][0] * h[0] + M[i][1] * h[1] + M[i][2] * h[2];
    if (!Absent(ops, t)) return false;
  }
  return true;
}

}  // namespace

bool IsSystematicallyAbsent(const std::vector<SymOp>& ops, const Vec3i& h) {
  return Absent(IntegerOps(ops), h);
}

MergedIntensities MergeIntensities(const ObservedIntensities& data, const Crystal& crystal,
                                   const RefinementDetails& details) {
  MergedIntensities out;
  const std::size_t n = data.hkl.size();
  out.inputCount = static_cast<int>(n);
  const int merg = details.merge.value_or(2);
  out.friedelMerged = merg != 0 && (details.friedelMerged || merg >= 3);
  const std::vector<IntOp> ops = IntegerOps(crystal.symOps);
  const std::vector<IntOp> rotations = DistinctRotations(ops);
  const Lattice lattice(crystal.cell());
  const bool twinData = !data.component.empty();

  std::unordered_map<std::uint64_t, char> omitted;
  for (const Vec3i& h : details.omitted)
    omitted.emplace(Key(Representative(rotations, h, out.friedelMerged)), 1);

  // The group of each kept row; -1 for rows left out.
  std::vector<int> group(n, -1);
  std::unordered_map<std::uint64_t, int> groups;
  groups.reserve(n / 2 + 16);
  std::unordered_map<std::uint64_t, char> absentCache;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3i& h = data.hkl[i];
    if (twinData && data.component[i] <= 0) continue;
    if (h == Vec3i{0, 0, 0}) continue;
    const Vec3i rep = Representative(rotations, h, out.friedelMerged);
    const std::uint64_t key = Key(rep);
    auto cached = absentCache.find(key);
    if (cached == absentCache.end())
      cached = absentCache.emplace(key, AbsentInEveryComponent(ops, details.twins, h) ? 1 : 0).first;
    if (cached->second) {
      ++out.absencesRemoved;
      continue;
    }
    if (omitted.count(key)) {
      ++out.omittedRemoved;
      continue;
    }
    if (details.shell) {
      const Vec3d s = lattice.Reciprocal({double(h[0]), double(h[1]), double(h[2])});
      const double invD = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
      const double dmax = (*details.shell)[0], dmin = (*details.shell)[1];
      if (invD * dmax < 1 || invD * dmin > 1) {
        ++out.shellRemoved;
        continue;
      }
    }
    if (twinData || merg == 0) {
      group[i] = static_cast<int>(out.hkl.size());
      out.hkl.push_back(h);
      continue;
    }
    const auto [it, added] = groups.emplace(key, static_cast<int>(out.hkl.size()));
    if (added) out.hkl.push_back(rep);
    group[i] = it->second;
  }

  // Weighted means: w = 1/sigma^2, or equal weights in a group with a zero sigma.
  const std::size_t m = out.hkl.size();
  std::vector<int> count(m, 0);
  std::vector<char> anyZero(m, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (group[i] < 0) continue;
    ++count[group[i]];
    // A sigma this small (0.00 as written) would give an infinite weight.
    if (!(data.sigma[i] >= 1e-6)) anyZero[group[i]] = 1;
  }
  std::vector<double> sumW(m, 0), sumWI(m, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const int g = group[i];
    if (g < 0) continue;
    const double w = anyZero[g] ? 1.0 : 1.0 / (data.sigma[i] * data.sigma[i]);
    sumW[g] += w;
    sumWI[g] += w * data.intensity[i];
  }
  out.intensity.resize(m);
  for (std::size_t g = 0; g < m; ++g) out.intensity[g] = sumWI[g] / sumW[g];
  std::vector<double> spread(m, 0), sumSigma2(m, 0);
  double rintDiff = 0, rintSum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int g = group[i];
    if (g < 0) continue;
    const double w = anyZero[g] ? 1.0 : 1.0 / (data.sigma[i] * data.sigma[i]);
    const double d = data.intensity[i] - out.intensity[g];
    spread[g] += w * d * d;
    sumSigma2[g] += data.sigma[i] * data.sigma[i];
    if (count[g] > 1) {
      rintDiff += std::fabs(d);
      rintSum += data.intensity[i];
    }
  }
  out.sigma.resize(m);
  double sigmaSum = 0, intensitySum = 0;
  for (std::size_t g = 0; g < m; ++g) {
    double s;
    if (count[g] == 1) {
      s = std::sqrt(sumSigma2[g]);
    } else if (anyZero[g]) {
      s = std::sqrt(sumSigma2[g]) / count[g];
    } else {
      // The larger of the sigma the rows' sigmas give and the one their spread gives.
      const double internal = std::sqrt(1 / sumW[g]);
      const double external = std::sqrt(spread[g] / (count[g] * sumW[g]));
      s = std::max(internal, external);
    }
    out.sigma[g] = s;
    sigmaSum += s;
    intensitySum += out.intensity[g];
  }
  if (rintSum > 0) out.rint = rintDiff / rintSum;
  else if (m > 0) out.rint = 0.0;
  if (intensitySum > 0) out.rsigma = sigmaSum / intensitySum;
  return out;
}

}  // namespace zelka
