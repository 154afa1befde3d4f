/*
 * Finds the largest clearance level at which the empty points of a grid connect through the
 * crystal, and the connected regions at the probe's radius. FindPercolation adds points from the
 * largest clearance down, joining each with its already-added face neighbours in
 * PeriodicUnionFind. Every join records the lattice translation between the two copies, and a join
 * inside one region whose translations differ adds that loop vector to the region's LoopBasis,
 * whose rank is the region's dimension. The first point whose region gains a dimension sets the
 * limiting radius. Just before the first point below the probe's radius is added, Snapshot records
 * the regions, and JoinDiagonalPockets gives closed pockets touching a running region its
 * dimension.
 */
#include "calc/percolation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace zelka {

namespace {

using Shift = std::array<std::int32_t, 3>;
using Vector = std::array<long long, 3>;

/// Up to three independent lattice vectors of the loops of one region.
struct LoopBasis {
  int rank = 0;
  Vector v[3]{};

  void Add(const Vector& w) {
    // A vector is kept only if it is independent of those held; the arithmetic is integer, so the
    // tests are exact. For example with v[0] = (1, 0, 0), w = (2, 0, 0) has a zero cross product
    // and the rank stays 1. Zero vectors, and any vector once the rank is 3, are dropped.
    if (rank == 3 || (w[0] == 0 && w[1] == 0 && w[2] == 0)) return;
    if (rank == 1) {
      const Vector c = Cross(v[0], w);
      if (c[0] == 0 && c[1] == 0 && c[2] == 0) return;
    } else if (rank == 2) {
      const Vector c = Cross(v[0], v[1]);
      if (c[0] * w[0] + c[1] * w[1] + c[2] * w[2] == 0) return;
    }
    v[rank++] = w;
  }
  static Vector Cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  }
};

class PeriodicUnionFind {
 public:
  // A parent of -1 marks a point not yet added; size_ counts points per root so that Join can hang
  // the smaller tree under the larger.
  explicit PeriodicUnionFind(std::size_t size) : parent_(size, -1), shift_(size), size_(size, 0) {}

  bool Added(std::size_t i) const { return parent_[i] >= 0; }
  void Add(std::size_t i) {
    parent_[i] = static_cast<std::int32_t>(i);
    shift_[i] = {0, 0, 0};
    size_[i] = 1;
  }

  /// The root of i, and in `shift` the cell of i's copy when the root's copy is in cell 0.
  std::int32_t Find(std::size_t i, Shift& shift) {
    path_.clear();
    std::int32_t r = static_cast<std::int32_t>(i);
    while (parent_[r] != r) {
      path_.push_back(r);
      r = parent_[r];
    }
    // from the node nearest the root down, each shift made relative to the root
    for (std::size_t k = path_.size(); k-- > 0;) {
      const std::int32_t node = path_[k];
      const std::int32_t up = parent_[node];
      if (up != r)
        for (int e = 0; e < 3; ++e) shift_[node][e] += shift_[up][e];
      parent_[node] = r;
    }
    // A root always reports a zero shift.
    shift = parent_[i] == static_cast<std::int32_t>(i) ? Shift{0, 0, 0} : shift_[i];
    return r;
  }

  /// Joins a (cell 0) with the copy of b in cell `step`; returns the root.
  std::int32_t Join(std::size_t a, std::size_t b, const Shift& step) {
    Shift sa, sb;
    const std::int32_t ra = Find(a, sa), rb = Find(b, sb);
    // where rb's copy sits when ra's is in cell 0
    Vector d;
    // With a's root in cell 0, a sits at sa, the joined copy of b at sa + step, and b's root at
    // that position minus sb.
    for (int e = 0; e < 3; ++e) d[e] = static_cast<long long>(sa[e]) + step[e] - sb[e];
    if (ra == rb) {
      // Both ends are in one region, so d is a loop vector; a zero d means the two paths meet in
      // the same copy, and Add ignores it.
      Basis(ra).Add(d);
      return ra;
    }
    std::int32_t big = ra, small = rb;
    if (size_[ra] < size_[rb]) {
      std::swap(big, small);
      // Hanging rb's tree the other way round turns the vector around.
      for (long long& x : d) x = -x;
    }
    parent_[small] = big;
    for (int e = 0; e < 3; ++e) shift_[small][e] = static_cast<std::int32_t>(d[e]);
    size_[big] += size_[small];
    // The absorbed root's loop vectors are translations, independent of which point is root, so
    // they move to the new root unchanged. They are copied before erase, because erase invalidates
    // the iterator.
    if (const auto it = basisOf_.find(small); it != basisOf_.end()) {
      const LoopBasis from = it->second;
      basisOf_.erase(it);
      LoopBasis& to = Basis(big);
      for (int k = 0; k < from.rank; ++k) to.Add(from.v[k]);
    }
    return big;
  }

  int Dimension(std::int32_t root) const {
    const auto it = basisOf_.find(root);
    return it == basisOf_.end() ? 0 : it->second.rank;
  }
  /// Bit e set when some loop of the region moves along cell axis e.
  int AxisBits(std::int32_t root) const {
    const auto it = basisOf_.find(root);
    int bits = 0;
    if (it != basisOf_.end())
      for (int k = 0; k < it->second.rank; ++k)
        for (int e = 0; e < 3; ++e)
          if (it->second.v[k][e] != 0) bits |= 1 << e;
    return bits;
  }

 private:
  // operator[] creates an empty basis for a root that has no loops yet.
  LoopBasis& Basis(std::int32_t root) { return basisOf_[root]; }

  std::vector<std::int32_t> parent_;
  std::vector<Shift> shift_;
  std::vector<std::int32_t> size_;
  std::unordered_map<std::int32_t, LoopBasis> basisOf_;
  // Scratch storage for Find, kept between calls so that each call need not allocate.
  std::vector<std::int32_t> path_;
};

/// The empty grid points in order of falling clearance, to within 1e-4 A
/// (points closer than that stay in the order of their index).
std::vector<std::uint32_t> ByFallingClearance(const std::vector<float>& clearance) {
  float top = 0;
  for (float c : clearance) top = std::max(top, c);
  // The quantum is at least 1e-4 A, and larger when the top value would need more than about 4e6
  // keys. For example, top = 10 gives quantum 1e-4 and 100002 keys.
  const double quantum = std::max(1e-4, top / 4e6);
  const std::size_t keys = static_cast<std::size_t>(top / quantum) + 2;
  std::vector<std::uint32_t> start(keys + 1, 0);
  auto keyOf = [&](float c) {
    // Reversed so that key 0 holds the largest clearances. A clearance of top maps to key 1, a
    // clearance of 0 to the last key, and the min clamps any overshoot.
    return keys - 1 - std::min(keys - 1, static_cast<std::size_t>(c / quantum));
  };
  std::size_t count = 0;
  // Points of negative clearance get no key and are left out of the order. Since top starts at 0,
  // a grid with none empty gives an empty order.
  for (float c : clearance)
    if (c >= 0) {
      ++start[keyOf(c) + 1];
      ++count;
    }
  // The prefix sum turns each key's count into the index of its first slot; the placement below
  // advances it, so within a key the points stay in index order.
  for (std::size_t k = 0; k < keys; ++k) start[k + 1] += start[k];
  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < clearance.size(); ++i)
    if (clearance[i] >= 0) order[start[keyOf(clearance[i])]++] = static_cast<std::uint32_t>(i);
  return order;
}

/// A region that touches one running through the crystal only across an edge
/// or corner of the grid's cells is taken as a part of it: a gap narrower than
/// the grid's step is beyond the grid to tell.
void JoinDiagonalPockets(const ClearanceGrid& grid, ClearanceRegions& r) {
  // Which regions are closed is fixed before any change, so a pocket given a dimension here does
  // not pass it on to further pockets.
  std::vector<char> closed(r.regions.size(), 0);
  for (std::size_t k = 0; k < r.regions.size(); ++k) closed[k] = r.regions[k].dimension == 0;
  const int* n = grid.n;
  for (int z = 0; z < n[2]; ++z)
    for (int y = 0; y < n[1]; ++y)
      for (int x = 0; x < n[0]; ++x) {
        const std::int32_t own = r.regionOf[grid.Index(x, y, z)];
        if (own < 0 || !closed[own] || r.regions[own].dimension > 0) continue;
        for (int dz = -1; dz <= 1; ++dz)
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const std::int32_t other = r.regionOf[grid.Index((x + dx + n[0]) % n[0], (y + dy + n[1]) % n[1],
                                                               (z + dz + n[2]) % n[2])];
              // The first running neighbour met in scan order supplies the dimension and axes;
              // later ones are skipped once dimension is nonzero.
              if (other >= 0 && !closed[other] && r.regions[own].dimension == 0) {
                r.regions[own].dimension = r.regions[other].dimension;
                r.regions[own].axes = r.regions[other].axes;
              }
            }
      }
}

ClearanceRegions Snapshot(PeriodicUnionFind& sets, const ClearanceGrid& grid, double level) {
  ClearanceRegions out;
  out.level = level;
  out.regionOf.assign(grid.size(), -1);
  std::unordered_map<std::int32_t, std::int32_t> indexOfRoot;
  int axisBits = 0;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    // Only added points at or above the level count; this filter also drops points that were added
    // within the same 1e-4 A key but lie just below the level.
    if (!sets.Added(i) || grid.clearance[i] < level) continue;
    Shift unused;
    const std::int32_t root = sets.Find(i, unused);
    auto [it, inserted] = indexOfRoot.emplace(root, static_cast<std::int32_t>(out.regions.size()));
    if (inserted) {
      ClearanceRegion region;
      region.dimension = sets.Dimension(root);
      const int bits = sets.AxisBits(root);
      // Counts the set bits: the number of cell axes the region's loops move along.
      region.axes = (bits & 1) + (bits >> 1 & 1) + (bits >> 2 & 1);
      axisBits |= bits;
      region.largestClearance = grid.clearance[i];
      region.deepest = i;
      out.regions.push_back(region);
      out.dimension = std::max(out.dimension, region.dimension);
    }
    ClearanceRegion& region = out.regions[it->second];
    ++region.points;
    // The comparison is strict, so on a tie the deepest point stays the earliest index.
    if (grid.clearance[i] > region.largestClearance) {
      region.largestClearance = grid.clearance[i];
      region.deepest = i;
    }
    out.regionOf[i] = it->second;
  }
  out.axes = (axisBits & 1) + (axisBits >> 1 & 1) + (axisBits >> 2 & 1);
  JoinDiagonalPockets(grid, out);
  return out;
}

}  // namespace

Percolation FindPercolation(const ClearanceGrid& grid, double probeRadius) {
  Percolation out;
  const std::vector<std::uint32_t> order = ByFallingClearance(grid.clearance);
  PeriodicUnionFind sets(grid.size());
  const int* n = grid.n;
  bool limitFound = false, probeTaken = false;
  for (const std::uint32_t i : order) {
    const float level = grid.clearance[i];
    // The snapshot is taken before this point is added, so the sets hold every point of larger
    // clearance.
    if (!probeTaken && level < probeRadius) {
      out.atProbe = Snapshot(sets, grid, probeRadius);
      probeTaken = true;
    }
    // Once both results are known, the remaining points need not be added.
    if (limitFound && probeTaken) break;
    sets.Add(i);
    const int x = static_cast<int>(i % n[0]);
    const int y = static_cast<int>((i / n[0]) % n[1]);
    // The grid index runs with x fastest, then y, then z.
    const int z = static_cast<int>(i / (static_cast<std::size_t>(n[0]) * n[1]));
    const int at[3] = {x, y, z};
    for (int e = 0; e < 3; ++e)
      for (int step : {-1, 1}) {
        int moved[3] = {at[0], at[1], at[2]};
        Shift shift{0, 0, 0};
        moved[e] += step;
        if (moved[e] < 0) {
          moved[e] += n[e];
          // Crossing a face of the cell records the neighbour's copy as lying one cell over along
          // that axis.
          shift[e] = -1;
        } else if (moved[e] >= n[e]) {
          moved[e] -= n[e];
          shift[e] = 1;
        }
        const std::size_t j = grid.Index(moved[0], moved[1], moved[2]);
        // Only neighbours already added, those of equal or larger clearance, are joined.
        if (sets.Added(j)) sets.Join(i, j, shift);
      }
    if (!limitFound) {
      Shift unused;
      // Only the new point's region can have gained a loop in this step, so checking that region
      // alone is enough.
      const int dimension = sets.Dimension(sets.Find(i, unused));
      if (dimension > 0) {
        limitFound = true;
        out.limitingRadius = level;
        out.limitingPoint = i;
        out.limitingDimension = dimension;
      }
    }
  }
  // No point lay below the probe's radius, so the regions are taken after every point has been
  // added.
  if (!probeTaken) out.atProbe = Snapshot(sets, grid, probeRadius);
  return out;
}

}  // namespace zelka
