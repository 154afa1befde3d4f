/// @file
/// @brief The highest maxima and deepest minima of a periodic grid map, refined
/// between grid points and paired with their nearest atoms.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "calc/lattice.h"
#include "model/periodic_grid.h"
#include "model/vec.h"

namespace zelka {


/// One atom site as the search needs it.
struct SiteRef {
  std::string label;
  Vec3d fraction;
};

struct PeakSearchOptions {
  int count = 20;                ///< maxima and minima kept, each
  double minimumDistance = 0.7;  ///< Angstrom between kept extrema and all their copies
};

/// The atom copy nearest to an extremum.
struct NearestAtom {
  int atomIndex = -1;  ///< -1 when there are no atoms
  std::string label;
  int op = 0;              ///< operation taking the listed atom to the copy
  Vec3i shift{0, 0, 0};    ///< whole-cell shift added after it
  std::string triplet;     ///< op and shift as "-x+1,-y,-z"
  double distance = 0;     ///< Angstrom
};

struct MapPeak {
  Vec3d fraction;   ///< refined position, each coordinate in [0, 1)
  double height;    ///< map value at the refined position (e/A^3 for a Fourier map)
  double sigma;     ///< height over the root-mean-square deviation of the map
  NearestAtom nearest;
};

struct PeakList {
  std::vector<MapPeak> peaks;  ///< highest first
  std::vector<MapPeak> holes;  ///< deepest first
  double mean = 0;             ///< mean of the map
  double rms = 0;              ///< root-mean-square deviation from the mean
};

/// Grid offset (each coordinate within [-0.5, 0.5]) of the maximum of the
/// quadratic through the values around a grid point (central differences over
/// the face and edge neighbours), and the fitted value there. values[(i + 1) * 9 + (j + 1) * 3 + (k + 1)]
/// is the value at offset (i, j, k). A fit without a maximum above the centre
/// gives offset 0 and the centre value.
struct QuadraticFit {
  Vec3d offset;
  double value;
};
QuadraticFit FitQuadratic(const float values[27]);

/// Finds the local maxima and minima of the grid (a point above, or below,
/// its 26 neighbours; of a flat top the first point in memory order), refines
/// each by FitQuadratic, and keeps, from the highest (deepest) down, those
/// farther than minimumDistance from every copy of one kept before under ops
/// and whole-cell shifts: one of each set of symmetry equivalents. Each kept
/// extremum is paired with its nearest atom copy. ops must hold the identity;
/// the grid must have at least 2 points along each edge.
PeakList FindPeaks(const PeriodicGrid& grid, const Lattice& lattice, const std::vector<SymOp>& ops,
                   const std::vector<SiteRef>& sites, const PeakSearchOptions& options = {});

}  // namespace zelka
