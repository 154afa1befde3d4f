/// @file
/// @brief Grid maps of the whole cell by one FFT, and the symmetry-expanded
/// Fourier terms they are made from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calc/calc_progress.h"
#include "model/map_model.h"

/// One distinct symmetry equivalent of a reflection and its phase shift in
/// turns (-1 < shift < 1, with the sign of h . t).
struct ReflectionEquivalent {
  Vec3i hkl;
  float shift;
};

/// Fills `out` with the distinct equivalents of hkl under the model's
/// operations (Friedel mates count as one): hkl itself with shift 0 first, then
/// each new triple in the order of the operations. Returns their number, at
/// most symCount. `out` is cleared first; its capacity is reused.
int ExpandReflectionInto(const MapModel& model, const Vec3i& hkl,
                         std::vector<ReflectionEquivalent>& out);

/// The same as a fresh list.
std::vector<ReflectionEquivalent> ExpandReflection(const MapModel& model, const Vec3i& hkl);

/// Points along one cell edge for a spacing: 2 * trunc(edge * 0.5 / step),
/// always even and never coarser than the step. Returns -1 when the quotient
/// is not a finite number that fits the grid's index range.
std::int64_t GridPointsAlongEdge(float edge, float step);

/// The spacing rule of the grid-map panel: above 0.01 Angstrom and below a
/// quarter of each cell edge.
bool IsGridStepAcceptable(const MapModel& model, float step);

/// Bytes a grid of nx * ny * nz points needs while it is calculated: the map
/// itself (4 per point) and the transform's half of the complex coefficients
/// with its placement bits (about 4.1 per point), some 8.2 bytes per point.
std::uint64_t GridMapBytes(std::int64_t nx, std::int64_t ny, std::int64_t nz);

/// Largest number of bytes a grid-map calculation may ask for: half the
/// physical memory of the machine.
std::uint64_t GridMapMemoryLimit();

/// Calculates FourierTerms, cosTable and the MapGrid (gridNx/Ny/Nz,
/// gridSections, gridMin, gridMax, gridScale), displayScale, hasMapGrid and
/// isPatterson from the reflections, with the spacing gridStep and the
/// difference factor foScale held in the model. Exactly one of useFobs,
/// useFcalc, useDifference is set; patterson asks for the Patterson map of that
/// coefficient.
///
/// Returns 1 on success. Returns 0, with a message in *error when error is not
/// null, and leaves every field of the model exactly as it was when the map
/// cannot be made:
/// - the cell is degenerate (cellIsValid false) or has no positive volume;
/// - there are no reflections, or the chosen coefficient's amplitudes are
///   absent (Fobs and Fcalc both for the difference), or not exactly one
///   coefficient is chosen;
/// - phases are absent and a map other than a Patterson map is asked for;
/// - gridStep gives no grid (not a positive number, or coarser than half an
///   edge) or a grid whose size is checked before anything is allocated and
///   found larger than GridMapMemoryLimit() (the message names the points and
///   bytes asked for);
/// - memory or an FFTW buffer or plan cannot be had;
/// - the calculation was cancelled through `progress` (message "cancelled").
/// The map is the real-valued FFT of the Hermitian half of the coefficients on
/// all cores, written straight into the map; about 8.2 bytes per grid point
/// are needed meanwhile (GridMapBytes), beside any map the model holds.
int CalcMapGrid(MapModel& model, bool useFobs, bool useFcalc, bool useDifference, bool patterson,
                std::string* error = nullptr, const CalcProgress& progress = {});
