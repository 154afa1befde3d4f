/// @file
/// @brief The clearance of a periodic hard-sphere framework: the distance from
/// a point to the nearest sphere surface (negative inside a sphere), exactly at
/// any point and on a grid over the cell.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "calc/calc_progress.h"
#include "calc/cell_spheres.h"
#include "model/result.h"
#include "model/vec.h"

namespace zelka {

/// The spheres of a cell with a list of them by fractional bins, for exact
/// nearest-surface queries over every periodic image.
class SphereLattice {
 public:
  /// The spheres must lie in [0, 1) and the cell must have a volume.
  SphereLattice(const std::array<double, 6>& cell, std::vector<CellSphere> spheres);

  /// min over spheres and their images of |p - centre| - radius, for the
  /// fractional position p; +infinity when there are no spheres. `hint`, when
  /// at least 0, is a guess of the answer that narrows the search (any guess
  /// gives the exact answer).
  double Clearance(const Vec3d& fraction, double hint = -1) const;
  /// Whether p lies deeper than `margin` inside some sphere (any image).
  bool Covered(const Vec3d& fraction, double margin) const;
  /// Every sphere image whose centre lies within `reach` A of p, as the
  /// Cartesian vector from p to its centre and its radius; an image at p itself
  /// (closer than 1e-9 A) is left out.
  std::vector<std::array<double, 4>> Neighbours(const Vec3d& fraction, double reach) const;

  const Mat3d& Orthogonalisation() const { return toCartesian_; }
  const Mat3d& Fractionalisation() const { return toFraction_; }
  const std::vector<CellSphere>& Spheres() const { return spheres_; }
  double LargestRadius() const { return largestRadius_; }
  /// Distances between the lattice planes normal to a*, b*, c* (A).
  const Vec3d& PlaneSpacings() const { return planeSpacing_; }

 private:
  template <class Visit>
  void VisitWithin(const Vec3d& fraction, double reach, Visit visit) const;

  std::vector<CellSphere> spheres_;
  Mat3d toCartesian_{};
  Mat3d toFraction_{};
  Vec3d planeSpacing_{};
  double largestRadius_ = 0;
  int bins_[3] = {1, 1, 1};
  std::vector<std::uint32_t> binStart_;  ///< per bin, into binned_
  std::vector<std::array<double, 4>> binned_;  ///< fraction and radius, bin by bin
};

/// The cell sampled at fractions (x / n[0], y / n[1], z / n[2]); point (x, y, z)
/// at index (z n[1] + y) n[0] + x.
struct ClearanceGrid {
  int n[3] = {0, 0, 0};
  std::vector<float> clearance;  ///< A, negative inside a sphere

  std::size_t Index(int x, int y, int z) const {
    return (static_cast<std::size_t>(z) * n[1] + y) * n[0] + x;
  }
  std::size_t size() const { return clearance.size(); }
  Vec3d Fraction(std::size_t index) const;
};

/// Points along an edge for a spacing: the nearest whole number of steps, at least 1.
int ClearanceGridPoints(double edge, double spacing);

/// The clearance at every grid point, computed on `threads` threads (0: all
/// cores), plane by plane so that the grid is the same for any thread count.
/// Returns an empty grid when cancelled.
ClearanceGrid CalcClearanceGrid(const SphereLattice& lattice, const int n[3], int threads,
                                const CalcProgress* progress = nullptr);

}  // namespace zelka
