/// @file
/// @brief Grid maps of the whole cell by one FFT, and the symmetry-expanded
/// Fourier terms they are made from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calc/calc_progress.h"
#include "model/map_model.h"
#include "model/result.h"

namespace zelka {

/// One distinct symmetry equivalent of a reflection and its phase shift in
/// turns (-1 < shift < 1, with the sign of h . t).
struct ReflectionEquivalent {
  Vec3i hkl;
  float shift;
};

/// Fills `out` with the distinct equivalents of hkl under the operations
/// (Friedel mates count as one): hkl itself with shift 0 first, then each new
/// triple in the order of the operations. Returns their number, at most the
/// number of operations. `out` is cleared first; its capacity is reused.
int ExpandReflectionInto(const std::vector<SymOp>& ops, const Vec3i& hkl,
                         std::vector<ReflectionEquivalent>& out);

/// The same as a fresh list.
std::vector<ReflectionEquivalent> ExpandReflection(const std::vector<SymOp>& ops, const Vec3i& hkl);

/// Number of reflections in the list once symmetry equivalents are merged
/// (what a map is made from).
int CountUniqueReflections(const Crystal& crystal, const Reflections& reflections);

/// The fewest points along one cell edge for a spacing: edge / step rounded
/// up, so never coarser than the step (the map's grid rounds further up to
/// suit the symmetry: SymmetricGridSize). Returns 0 when the step is coarser
/// than half the edge and -1 when the quotient is not a finite number that
/// fits the grid's index range.
std::int64_t GridPointsAlongEdge(float edge, float step);

/// The spacing rule of the grid-map panel: above 0.01 Angstrom and below a
/// quarter of each cell edge.
bool IsGridStepAcceptable(const CellConstants& cell, float step);

/// Bytes a grid of nx * ny * nz points needs while it is calculated: the map,
/// whose buffer also holds the half of the complex coefficients the transform
/// works on (4 bytes per point and 8 per row of y more), and at most one
/// placement bit per point, some 4.13 to 4.17 bytes per point in all.
std::uint64_t GridMapBytes(std::int64_t nx, std::int64_t ny, std::int64_t nz);

/// Largest number of bytes a grid-map calculation may ask for: half the
/// physical memory of the machine.
std::uint64_t GridMapMemoryLimit();

/// What map to calculate and on what grid.
struct MapRequest {
  MapCoefficient coefficient = MapCoefficient::Fobs;
  MapKind kind = MapKind::Fourier;  ///< Fourier or Patterson
  float step = 0.15f;               ///< grid spacing in Angstrom
  float fobsScale = 0;              ///< k of the difference map k Fobs - Fcalc
};

/// A grid map with the Fourier terms it was made from.
struct CalculatedMap {
  GridMap grid;
  FourierTerms terms;
};

/// Calculates the symmetry-expanded Fourier terms and the grid map of the cell
/// (size, values, extremes and scale; step and fobsScale as asked) by one FFT.
///
/// Fails, with the reason, when the map cannot be made:
/// - the cell is degenerate or has no positive volume;
/// - there are no reflections, or the chosen coefficient's amplitudes are
///   absent (Fobs and Fcalc both for the difference);
/// - phases are absent and a map other than a Patterson map is asked for;
/// - the step gives no grid (not a positive number, or coarser than half an
///   edge) or a grid whose size is checked before anything is allocated and
///   found larger than GridMapMemoryLimit() (the reason names the points and
///   bytes asked for);
/// - memory or an FFTW buffer or plan cannot be had;
/// - the calculation was cancelled through `progress` (a cancelled result).
/// The map is the real-valued FFT of the Hermitian half of the coefficients on
/// all cores, done in place in the map's buffer. Nothing outside the result is
/// written, so the calculation may run on another thread.
Result<CalculatedMap> CalculateGridMap(const Crystal& crystal, const Reflections& reflections,
                                       const MapRequest& request,
                                       const CalcProgress& progress = {});

}  // namespace zelka
