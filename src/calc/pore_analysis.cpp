/*
 * Derives the pore description of a framework from its atoms as hard spheres, in stages. It checks
 * the options, expands the atoms into cell spheres and computes a clearance grid. The grid then
 * feeds the largest-cavity search, percolation at the probe radius, occupiable volume with its
 * pockets, the size distribution and the accessible surface, in that order. The coverage vector
 * from the occupiable-volume stage is reused by the pockets, the size distribution and the
 * optional per-point space map. Cancellation is checked after each stage.
 */
#include "calc/pore_analysis.h"

#include <gemmi/elem.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "calc/accessible_surface.h"
#include "calc/cell_metric.h"
#include "calc/clearance_field.h"
#include "calc/largest_cavity.h"
#include "calc/occupiable_size_distribution.h"
#include "calc/occupiable_volume.h"
#include "calc/percolation.h"

namespace zelka {

namespace {

constexpr double Avogadro = 6.02214076e23;

// "%g" keeps numbers in messages short, for example 0.2 rather than 0.200000.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Each test is written as the negation of the valid range, so a NaN value fails as well.
Status CheckOptions(const AtomStructure& s, const PoreAnalysisOptions& o) {
  const char* axis[3] = {"a", "b", "c"};
  for (int e = 0; e < 3; ++e)
    if (!(s.cell[e] >= 1))
      return Failure{std::string("the cell edge ") + axis[e] + " = " + Number(s.cell[e]) +
                     " A is under 1 A: no framework has room in such a cell"};
  if (!(CellVolumeOf(s.cell) > 0)) return Failure{"the cell has no volume"};
  if (!(o.probeRadius >= 0 && o.probeRadius <= 50))
    return Failure{"the probe radius " + Number(o.probeRadius) + " A must lie in 0 ... 50 A"};
  if (!(o.spacing >= 0.02 && o.spacing <= 2))
    return Failure{"the grid spacing " + Number(o.spacing) + " A must lie in 0.02 ... 2 A"};
  if (!(o.binWidth >= 0.01 && o.binWidth <= 10))
    return Failure{"the bin width " + Number(o.binWidth) + " A must lie in 0.01 ... 10 A"};
  if (o.sizeSamples < 0 || o.sizeSamples > 100000000 || o.surfacePoints < 0 ||
      o.surfacePoints > 10000000)
    return Failure{"the numbers of sample points must lie in 0 ... 10^8"};
  return {};
}

// Molar mass of the cell contents in g/mol, summed over every expanded sphere, so each symmetry
// copy counts once.
double CellMass(const std::vector<CellSphere>& spheres) {
  double mass = 0;
  for (const CellSphere& s : spheres) mass += gemmi::Element(s.element).weight();
  return mass;
}

}  // namespace

Result<PoreAnalysis> AnalysePores(const AtomStructure& structure, const PoreAnalysisOptions& options,
                                  const CalcProgress* progress) {
  if (Status ok = CheckOptions(structure, options); !ok) return Failure{ok.reason()};
  Result<std::vector<CellSphere>> spheresOr = ExpandCellSpheres(structure, options.radii);
  if (!spheresOr) return Failure{spheresOr.reason()};
  if (spheresOr->empty()) return Failure{"there are no atoms in the cell"};

  PoreAnalysis out;
  out.atoms = spheresOr->size();
  out.cellVolume = CellVolumeOf(structure.cell);
  out.cellMass = CellMass(*spheresOr);
  out.probeRadius = options.probeRadius;
  out.binWidth = options.binWidth;
  // The grid points are counted in double so that the product of three edge counts cannot overflow
  // before it is compared with maxPoints; 150 points per edge gives 3,375,000.
  double points = 1;
  for (int e = 0; e < 3; ++e) {
    out.grid[e] = ClearanceGridPoints(structure.cell[e], options.spacing);
    points *= out.grid[e];
  }
  if (points > static_cast<double>(options.maxPoints))
    return Failure{"a grid spacing of " + Number(options.spacing) + " A gives " + Number(points) +
                   " grid points, more than the " + Number(static_cast<double>(options.maxPoints)) +
                   " allowed; choose a coarser grid"};

  const SphereLattice lattice(structure.cell, *spheresOr);
  const Mat3d& M = lattice.Orthogonalisation();
  const int threads = options.threads;
  auto cancelled = [&] { return progress && progress->Cancelled(); };
  const Failure stopped{"the pore analysis was cancelled"};

  // Stages and their shares of the progress bar.
  CalcProgress gridProgress;
  // The clearance grid fills the first half of the progress bar; later stages report fixed marks
  // at 0.55, 0.65, 0.75, 0.9 and 1.
  if (progress) {
    gridProgress.cancel = progress->cancel;
    gridProgress.report = [&](double done) { progress->Report(0.5 * done); };
  }
  const ClearanceGrid grid = CalcClearanceGrid(lattice, out.grid, threads, progress ? &gridProgress : nullptr);
  if (cancelled()) return stopped;

  std::size_t empty = 0;
  // A non-negative clearance marks a point outside every sphere, so the void fraction is the share
  // of such points, as seen by a point probe.
  for (float c : grid.clearance) empty += c >= 0;
  out.voidFraction = static_cast<double>(empty) / points;

  const LargestCavity cavity = FindLargestCavity(lattice, grid, threads);
  // A negative cavity radius is clamped, so the diameter is never below 0.
  out.lcd = std::max(0.0, 2 * cavity.radius);
  out.lcdFraction = cavity.fraction;
  if (progress) progress->Report(0.55);
  if (cancelled()) return stopped;

  Percolation percolation = FindPercolation(grid, options.probeRadius);
  out.pld = 2 * percolation.limitingRadius;
  out.pldFraction = grid.Fraction(percolation.limitingPoint);
  out.dimension = percolation.atProbe.axes;
  out.channelDimension = percolation.atProbe.dimension;
  if (progress) progress->Report(0.65);
  if (cancelled()) return stopped;

  const ClearanceRegions& regions = percolation.atProbe;
  const std::vector<std::int32_t> coveredBy =
      FindOccupiableVolume(grid, M, regions, options.probeRadius, threads);
  std::vector<std::size_t> regionVolume(regions.regions.size(), 0);
  std::size_t occupiable = 0, accessible = 0;
  // Entries of coveredBy are region indices, or negative where no probe placement covers the
  // point. Points in regions of dimension above 0 lie in channels and also count as accessible.
  for (std::int32_t r : coveredBy) {
    if (r < 0) continue;
    ++occupiable;
    ++regionVolume[r];
    if (regions.regions[r].dimension > 0) ++accessible;
  }
  out.probeOccupiableFraction = occupiable / points;
  out.accessibleFraction = accessible / points;
  // Every grid point stands for an equal share of the cell; 8000 A^3 over 1,000,000 points gives
  // 0.008 A^3 per point.
  const double pointVolume = out.cellVolume / points;
  for (std::size_t r = 0; r < regions.regions.size(); ++r) {
    const ClearanceRegion& region = regions.regions[r];
    // Only regions of dimension 0, which connect through no axis, become isolated pockets.
    if (region.dimension > 0) continue;
    out.pockets.push_back({regionVolume[r] * pointVolume, 2.0 * region.largestClearance,
                           grid.Fraction(region.deepest)});
  }
  // The stable sort keeps pockets of equal volume in their region order.
  std::stable_sort(out.pockets.begin(), out.pockets.end(),
                   [](const IsolatedPocket& a, const IsolatedPocket& b) { return a.volume > b.volume; });
  if (progress) progress->Report(0.75);
  if (cancelled()) return stopped;

  SizeSampling sampling;
  sampling.samples = options.sizeSamples;
  sampling.seed = options.seed;
  sampling.binWidth = options.binWidth;
  sampling.threads = threads;
  out.sizeDistribution = OccupiableSizeDistribution(grid, M, coveredBy, options.probeRadius, sampling);
  if (progress) progress->Report(0.9);
  if (cancelled()) return stopped;

  SurfaceSampling surface;
  // By default the sphere count sets the surface points: 400000 / atoms, clamped to 1000 ...
  // 20000. So 100 atoms get 4000 each, 10 atoms get 20000 and 1000 atoms get 1000.
  surface.pointsPerSphere =
      options.surfacePoints > 0
          ? options.surfacePoints
          : static_cast<int>(std::clamp<std::size_t>(400000 / out.atoms, 1000, 20000));
  surface.seed = options.seed;
  surface.threads = threads;
  out.surfaceArea = AccessibleSurfaceArea(structure.cell, lattice.Spheres(), options.probeRadius,
                                          LennardJonesMinimumFactor, surface);
  out.surfaceAreaPerVolume = 1e4 * out.surfaceArea / out.cellVolume;  // 1e-20 m^2 / 1e-24 cm^3
  // A^2 times 1e-20 gives m^2 per cell. Multiplying by Avogadro's number and dividing by the molar
  // mass gives m^2 per gram. A zero mass yields 0 instead of a division by zero.
  out.surfaceAreaPerGram = out.cellMass > 0 ? out.surfaceArea * 1e-20 * Avogadro / out.cellMass : 0;

  if (options.keepSpace) {
    out.space.resize(grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i) {
      const std::int32_t r = coveredBy[i];
      // A covered point is a Channel or a Pocket by the dimension of its region. An uncovered
      // point is Unreachable if it lies outside every sphere, otherwise Framework.
      out.space[i] = r >= 0 ? (regions.regions[r].dimension > 0 ? PoreSpace::Channel : PoreSpace::Pocket)
                            : grid.clearance[i] >= 0 ? PoreSpace::Unreachable
                                                     : PoreSpace::Framework;
    }
  }
  if (progress) progress->Report(1);
  return out;
}

}  // namespace zelka
