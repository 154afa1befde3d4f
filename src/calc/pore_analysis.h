/// @file
/// @brief The geometric description of a porous framework from its atoms as
/// hard spheres: largest cavity and pore-limiting diameters, the dimension of
/// the channels, void and probe-occupiable fractions, isolated pockets, the
/// accessible surface and the pore-size distribution.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "calc/atom_structure.h"
#include "calc/calc_progress.h"
#include "calc/cell_spheres.h"
#include "model/result.h"

namespace zelka {

/// Nitrogen's kinetic radius, half its UFF sigma of 3.314 A.
inline constexpr double NitrogenProbeRadius = 1.657;

struct PoreAnalysisOptions {
  SphereRadii radii;                        ///< UFF sigma / 2 unless chosen
  double probeRadius = NitrogenProbeRadius; ///< A
  double spacing = 0.2;                     ///< grid spacing, A
  double binWidth = 0.25;                   ///< of the size distribution, A of diameter
  int sizeSamples = 20000;                  ///< points of the size distribution
  int surfacePoints = 0;  ///< per atom; 0: 1000, or more to sample 400000 per cell
  std::uint64_t seed = 21908391;
  int threads = 0;                          ///< 0: every core
  std::size_t maxPoints = 60000000;         ///< refuse finer grids
  bool keepSpace = false;                   ///< fill PoreAnalysis::space
};

/// A region where the probe fits but from which it cannot leave.
struct IsolatedPocket {
  double volume = 0;      ///< probe-occupiable A^3 per cell
  double diameter = 0;    ///< of its largest sphere on the grid, A
  Vec3d fraction{};       ///< that sphere's centre
};

/// What one grid point of the cell is, for drawing.
enum class PoreSpace : std::uint8_t {
  Framework = 0,   ///< inside an atom's sphere
  Unreachable = 1, ///< empty, but no probe covers it
  Channel = 2,     ///< probe-occupiable and connected through the crystal
  Pocket = 3,      ///< probe-occupiable in an isolated pocket
};

struct PoreAnalysis {
  int grid[3] = {0, 0, 0};
  std::size_t atoms = 0;
  double cellVolume = 0;   ///< A^3
  double cellMass = 0;     ///< g/mol
  double probeRadius = 0;

  double lcd = 0;          ///< largest cavity diameter, refined off the grid (A)
  Vec3d lcdFraction{};
  double pld = 0;          ///< pore-limiting diameter: the largest sphere that passes (A)
  Vec3d pldFraction{};     ///< where that sphere's passage is narrowest
  /// Cell axes along which the probe passes through the crystal, 0 ... 3 (a
  /// channel along a + c counts 2), as porous-materials codes count them.
  int dimension = 0;
  /// Independent directions of the probe's channels, 0 ... 3 (a + c: 1).
  int channelDimension = 0;

  double voidFraction = 0;              ///< outside every sphere (point probe)
  double probeOccupiableFraction = 0;   ///< covered by the probe anywhere it fits
  double accessibleFraction = 0;        ///< of that, in channels through the crystal
  std::vector<IsolatedPocket> pockets;  ///< largest first

  double surfaceArea = 0;           ///< A^2 per cell
  double surfaceAreaPerGram = 0;    ///< m^2/g
  double surfaceAreaPerVolume = 0;  ///< m^2/cm^3

  double binWidth = 0;
  /// Share of the probe-occupiable volume with pore diameter in [k w, (k+1) w).
  std::vector<double> sizeDistribution;

  /// With keepSpace: per grid point (index (z n1 + y) n0 + x), what it is.
  std::vector<PoreSpace> space;
};

/// The analysis of the structure's atoms (every operation applied). Refuses,
/// with the reason, a structure without atoms, a cell edge under 1 A, an
/// element without radius, unusable options, or a grid of more than maxPoints.
/// Returns a failure naming the cancellation when cancelled.
Result<PoreAnalysis> AnalysePores(const AtomStructure& structure, const PoreAnalysisOptions& options,
                                  const CalcProgress* progress = nullptr);

}  // namespace zelka
