/// @file
/// @brief Density at a point of the section, from the grid map or by Fourier
/// summation, averaged over a slab of parallel layers; and the cursor probe.
#pragma once

#include "model/map_model.h"

namespace zelka {

/// Density from the grid map at the frame point `point` (pixels from the
/// rounded cell corner), with `toFraction` mapping frame offsets to fractions.
/// Layers k = -layers ... layers lie k * layerStep from the point along frame
/// z; with layers > 0 their sum is divided by layers (not by 2 * layers + 1).
/// The nearest grid point is taken, without interpolation. Returns 0 without a
/// grid map. When lastFraction is not null it receives the fractional
/// coordinates (in [0, 1)) of the last layer sampled.
float GridValueAt(const GridMap& grid, const Mat3f& toFraction, const Vec3f& point, float layerStep,
                  int layers, Vec3f* lastFraction = nullptr);

/// Density by summation over the Fourier terms at the same slab of layers as
/// GridValueAt. Coordinates are quantised to 1/1024 of a cell edge and the
/// phase is summed in integers; lastFraction receives the unreduced fraction
/// of the last layer. Returns 0 for an empty term list.
float FourierValueAt(const FourierTerms& terms, const Mat3f& toFraction, const Vec3f& point,
                     float layerStep, int layers, Vec3f* lastFraction = nullptr);

/// Adds every term, in list order, at the quantised fractional point X (in
/// 1/1024 of the cell edges) to `sum` and returns it: one layer of
/// FourierValueAt, which carries one running sum through all its layers.
float AddFourierTerms(const FourierTerms& terms, const Vec3i& X, float sum);

/// GridValueAt at model.frame.probePoint with the frame's toFraction,
/// stepPixels and depthLayers; writes model.frame.probeFraction.
float GridValueAtProbe(MapModel& model);

/// FourierValueAt at model.frame.probePoint with the frame's toFraction,
/// stepPixels and depthLayers; writes model.frame.probeFraction.
float FourierValueAtProbe(MapModel& model);

struct ProbeResult {
  Vec3f fraction;  ///< the new cursor point, each coordinate in [0, 1)
  float value;     ///< density by densityMode; 0 for DensityMode::None
  float distance;  ///< Angstrom from the anchor point of the previous probe
};

/// Moves cursorPoint to the point of the plane under screen pixel (px, py),
/// samples the density there by densityMode and measures the distance from the
/// previous anchor point; then anchorZ becomes the plane's frame z. The caller
/// moves anchorX, anchorY to the pixel where the cursor moves there.
ProbeResult ProbeAtPixel(MapModel& model, int px, int py);

}  // namespace zelka
