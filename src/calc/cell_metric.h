/// @file
/// @brief The metric of a unit cell from its six constants: metric tensors,
/// the orthogonalisation matrix and the volume, in double precision.
#pragma once

#include <array>

#include "model/vec.h"

namespace zelka {

/// Metric tensors of the cell: G (direct, A^2) and G* (reciprocal, A^-2).
Mat3d DirectMetric(const std::array<double, 6>& cell);
Mat3d ReciprocalMetric(const std::array<double, 6>& cell);
/// Fractional to Cartesian (A), a along x, b in the xy plane.
Mat3d OrthogonalisationMatrix(const std::array<double, 6>& cell);
/// Cell volume in A^3; 0 or NaN for a cell without volume.
double CellVolumeOf(const std::array<double, 6>& cell);

}  // namespace zelka
