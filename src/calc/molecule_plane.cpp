#include "calc/molecule_plane.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace zelka {

namespace {

double Dot(const Vec3d& u, const Vec3d& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

// Eigenvalues (ascending) and eigenvectors (columns of v) of a symmetric 3 x 3
// matrix by Jacobi rotations.
void SymmetricEigen(Mat3d a, Vec3d& values, Mat3d& v) {
  v = Mat3d{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  const double scale = a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2] +
                       2 * (a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2]);
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    if (off <= 1e-28 * scale) break;
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        if (std::fabs(a[p][q]) < 1e-300) continue;
        const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (int k = 0; k < 3; ++k) {  // columns p, q of a
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (int k = 0; k < 3; ++k) {  // rows p, q of a
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k) {
          const double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
    }
  }
  // Sort ascending, carrying the columns.
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int i, int j) { return a[i][i] < a[j][j]; });
  Mat3d sorted;
  for (int c = 0; c < 3; ++c) {
    values[c] = a[order[c]][order[c]];
    for (int k = 0; k < 3; ++k) sorted[k][c] = v[k][order[c]];
  }
  v = sorted;
}

// The rings of 3 to 7 atoms of the graph: for each edge, the shortest path
// between its ends that avoids it, closed by the edge.
std::set<std::vector<int>> SmallRings(const std::vector<std::vector<int>>& neighbours) {
  std::set<std::vector<int>> rings;
  const int n = static_cast<int>(neighbours.size());
  for (int u = 0; u < n; ++u) {
    for (int v : neighbours[u]) {
      if (v < u) continue;
      std::vector<int> parent(static_cast<std::size_t>(n), -1), depth(static_cast<std::size_t>(n), -1);
      std::vector<int> queue{u};
      depth[u] = 0;
      for (std::size_t k = 0; k < queue.size() && depth[v] < 0; ++k) {
        const int w = queue[k];
        if (depth[w] >= 6) continue;
        for (int x : neighbours[w]) {
          if (depth[x] >= 0 || (w == u && x == v)) continue;
          depth[x] = depth[w] + 1;
          parent[x] = w;
          queue.push_back(x);
        }
      }
      if (depth[v] < 2) continue;
      std::vector<int> ring;
      for (int w = v; w != -1; w = parent[w]) ring.push_back(w);
      std::sort(ring.begin(), ring.end());
      rings.insert(ring);
    }
  }
  return rings;
}

}  // namespace

bool FitPlane(const std::vector<Vec3d>& points, FittedPlane& plane) {
  if (points.size() < 3) return false;
  Vec3d c{0, 0, 0};
  for (const Vec3d& p : points)
    for (int i = 0; i < 3; ++i) c[i] += p[i];
  for (double& x : c) x /= static_cast<double>(points.size());
  Mat3d m{};
  for (const Vec3d& p : points) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] += (p[i] - c[i]) * (p[j] - c[j]);
  }
  Vec3d values;
  Mat3d v;
  SymmetricEigen(m, values, v);
  // A line: the second largest spread is nothing beside the largest.
  if (!(values[1] > 1e-6 * std::max(values[2], 1e-12)) || !(values[2] > 1e-12)) return false;
  plane.centroid = c;
  plane.normal = {v[0][0], v[1][0], v[2][0]};
  plane.longest = {v[0][2], v[1][2], v[2][2]};
  return true;
}

Result<PlaneChoice> MoleculePlane(const Lattice& lattice, const std::vector<SymOp>& ops,
                                  const AtomList& atoms) {
  const auto fragments = ConnectedFragments(lattice, ops, atoms);
  // The largest fragment by atoms other than hydrogen.
  const std::vector<FragmentAtom>* best = nullptr;
  std::size_t bestCount = 0;
  for (const auto& f : fragments) {
    const auto heavy = static_cast<std::size_t>(std::count_if(
        f.begin(), f.end(), [&](const FragmentAtom& a) { return !IsHydrogen(atoms.sites[a.index]); }));
    if (best == nullptr || heavy > bestCount) best = &f, bestCount = heavy;
  }
  if (best == nullptr) return Failure{"no atoms to lay a plane through"};
  std::vector<Vec3d> cartesian;
  std::vector<int> members;  // index into the fragment
  for (std::size_t k = 0; k < best->size(); ++k) {
    if (bestCount >= 3 && IsHydrogen(atoms.sites[(*best)[k].index])) continue;
    cartesian.push_back(lattice.Cartesian((*best)[k].position));
    members.push_back(static_cast<int>(k));
  }
  const int n = static_cast<int>(cartesian.size());
  std::vector<std::vector<int>> neighbours(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double ri = CovalentRadius(atoms.sites[(*best)[members[i]].index]);
    for (int j = i + 1; j < n; ++j) {
      const double rj = CovalentRadius(atoms.sites[(*best)[members[j]].index]);
      const Vec3d& p = cartesian[i];
      const Vec3d& q = cartesian[j];
      const double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                 (p[2] - q[2]) * (p[2] - q[2]));
      if (IsBondLength(ri, rj, d)) {
        neighbours[i].push_back(j);
        neighbours[j].push_back(i);
      }
    }
  }
  std::vector<std::vector<int>> candidates;
  std::vector<int> all(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) all[i] = i;
  candidates.push_back(all);
  for (const auto& ring : SmallRings(neighbours)) candidates.push_back(ring);

  bool found = false;
  FittedPlane chosen;
  std::vector<int> chosenIn;
  double chosenRms = 0;
  for (const auto& subset : candidates) {
    std::vector<Vec3d> points;
    for (int i : subset) points.push_back(cartesian[i]);
    FittedPlane plane;
    if (!FitPlane(points, plane)) continue;
    std::vector<int> in;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
      const Vec3d& p = cartesian[i];
      const double d = Dot(plane.normal, {p[0] - plane.centroid[0], p[1] - plane.centroid[1],
                                          p[2] - plane.centroid[2]});
      if (std::fabs(d) <= InPlaneDistance) in.push_back(i), sum += d * d;
    }
    const double rms = in.empty() ? 0 : std::sqrt(sum / static_cast<double>(in.size()));
    if (!found || in.size() > chosenIn.size() || (in.size() == chosenIn.size() && rms < chosenRms)) {
      found = true;
      chosen = plane;
      chosenIn = in;
      chosenRms = rms;
    }
  }
  if (!found || chosenIn.size() < 3) {
    return Failure{"the largest fragment has no three atoms off a line; no plane"};
  }
  // Centred on the atoms in the plane, x along their longest extent.
  std::vector<Vec3d> inPoints;
  for (int i : chosenIn) inPoints.push_back(cartesian[i]);
  FittedPlane inPlane;
  if (!FitPlane(inPoints, inPlane)) inPlane = chosen;
  Vec3d x = inPlane.longest;
  const double along = Dot(x, chosen.normal);
  for (int i = 0; i < 3; ++i) x[i] -= along * chosen.normal[i];
  const double length = std::sqrt(Dot(x, x));
  if (!(length > 1e-9)) return Failure{"the plane's atoms give no direction within it"};
  PlaneChoice plane;
  plane.normal = chosen.normal;
  for (int i = 0; i < 3; ++i) plane.inPlaneX[i] = x[i] / length;
  // The centre: the in-plane atoms' centroid, dropped onto the plane.
  Vec3d c = inPlane.centroid;
  const double off = Dot(chosen.normal, {c[0] - chosen.centroid[0], c[1] - chosen.centroid[1],
                                         c[2] - chosen.centroid[2]});
  for (int i = 0; i < 3; ++i) c[i] -= off * chosen.normal[i];
  const Vec3d centre = lattice.Fractional(c);
  Vec3d shift;
  for (int i = 0; i < 3; ++i) shift[i] = -std::floor(centre[i]);
  for (int i = 0; i < 3; ++i) plane.centre[i] = centre[i] + shift[i];
  for (const FragmentAtom& a : *best) {
    plane.atoms.push_back({a.position[0] + shift[0], a.position[1] + shift[1], a.position[2] + shift[2]});
  }
  return plane;
}

}  // namespace zelka
