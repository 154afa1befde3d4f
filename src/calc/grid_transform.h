/// @file
/// @brief The Fourier sum of a list of terms at every point of a grid, by one
/// real-valued FFT of the Hermitian half of the coefficients, done in place in
/// the map's own buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/calc_progress.h"
#include "model/vec.h"

namespace zelka {

/// Bytes the transform asks for beyond the map itself for a grid of
/// nx * ny * nz points: the map's buffer holds the half of the complex
/// coefficients (ny / 2 + 1 complex values per (x, z) row, some 2 floats a row
/// more than the map), and the placement needs one bit per element of the box
/// the terms span (at most one per point).
std::uint64_t GridTransformBytes(std::int64_t nx, std::int64_t ny, std::int64_t nz);

/// Outcome of SumTermsOnGrid.
enum class GridTransformStatus { Done, NoMemory, Cancelled };

/// Makes `map` nz sections of nx * ny values, y fastest (point (x, y, z) at
/// (z * nx + x) * ny + y), holding the real part of
///   sum over the terms t of amp_t exp(-i phase_t) exp(-2 pi i (h x / nx + k y / ny + l z / nz)),
/// where a term lies on the element (h mod nx, k mod ny, l mod nz), terms with
/// |2 h| > nx (or k, l alike) are left out, and of several terms on one
/// element only the last counts. `map` may hold anything before; its buffer is
/// reused when large enough, else allocated once in large pages. nx, ny, nz
/// are positive; the FFT runs on all cores and skips the rows and columns
/// that only zeros reach. A cancel seen before the start leaves `map` as it
/// was; a later one leaves it unspecified.
GridTransformStatus SumTermsOnGrid(const Vec3i* hkl, const float* amp, const float* phase,
                                   std::size_t termCount, int nx, int ny, int nz,
                                   std::vector<float>& map, const CalcProgress& progress = {});

}  // namespace zelka
