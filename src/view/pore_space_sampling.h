/// @file
/// @brief What the pore analysis found at each pixel of the section: the
/// framework, space no probe reaches, probe-accessible channels or isolated
/// pockets, read from the analysis' grid at the nearest point.
#pragma once

#include <vector>

#include "calc/pore_analysis.h"
#include "model/map_model.h"

namespace zelka {

/// One entry per pixel of a width x height picture (row by row) under the
/// model's current frame, with `scale` picture pixels to a screen pixel:
/// pixel (x, y) is read at screen point (x / scale, y / scale), so that a
/// figure at 2x samples its own pixels rather than enlarging the screen's.
/// Empty when the analysis kept no grid (keepSpace) or the scale is not above 0.
std::vector<PoreSpace> SamplePoreSpace(const MapModel& model, const PoreAnalysis& analysis,
                                       int width, int height, double scale = 1);

/// The copies of a sphere (centre `fraction`, `diameter` A) that the section
/// cuts: the screen centre and the radius of the cut in pixels.
struct SphereCut {
  float x = 0, y = 0, radius = 0;
};
std::vector<SphereCut> SphereCutsOnSection(const MapModel& model, const Vec3d& fraction,
                                           double diameter);

}  // namespace zelka
