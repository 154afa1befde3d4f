/// @file
/// @brief The Fourier sum of a list of terms at every point of a grid, by one
/// real-valued FFT of the Hermitian half of the coefficients.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "calc/calc_progress.h"
#include "model/vec.h"

namespace zelka {

/// Bytes the transform asks for beyond the map itself for a grid of
/// nx * ny * nz points: the half of the complex coefficients (ny / 2 + 1
/// complex values per (x, z) row) and one bit per point for the placement.
std::uint64_t GridTransformBytes(std::int64_t nx, std::int64_t ny, std::int64_t nz);

/// Outcome of SumTermsOnGrid.
enum class GridTransformStatus { Done, NoMemory, Cancelled };

/// Writes into `map` (nz sections of nx * ny values, y fastest: point (x, y, z)
/// at (z * nx + x) * ny + y) the real part of
///   sum over the terms t of amp_t exp(-i phase_t) exp(-2 pi i (h x / nx + k y / ny + l z / nz)),
/// where a term lies on the element (h mod nx, k mod ny, l mod nz), terms with
/// |2 h| > nx (or k, l alike) are left out, and of several terms on one
/// element only the last counts. Every element of `map` is written; it need not
/// be cleared. nx, ny, nz are positive; the FFT runs on all cores.
GridTransformStatus SumTermsOnGrid(const Vec3i* hkl, const float* amp, const float* phase,
                                   std::size_t termCount, int nx, int ny, int nz, float* map,
                                   const CalcProgress& progress = {});

}  // namespace zelka
