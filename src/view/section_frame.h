/// @file
/// @brief Section frame operations: fit, Home, rotation, plane moves, zoom, and
/// the mapping between screen pixels and fractional coordinates.
#pragma once

#include <cmath>

#include "model/map_model.h"

namespace zelka {

/// Sets the base scale so that the body diagonal spans the smaller side of a
/// width x height image, centres origin and anchor, and records the size.
/// A side below one pixel is taken as one pixel for the scale, so that the
/// frame never collapses to a zero scale.
void FitFrameToImage(MapModel& model, int width, int height);

/// Home: zoom 1, anchor and origin at the image centre, plane offset 0, frame
/// axes the identity. cursorPoint and anchorZ are left for the next probe.
void ResetFrame(MapModel& model);

/// Turns rows rowA and rowB (0, 1 or 2) of frame.axes by angleDegrees.
void RotateFrame(MapModel& model, int rowA, int rowB, float angleDegrees);

/// Recomputes the frame quantities from frame.axes, pixelsPerAngstrom,
/// cursorPoint and the anchor: frameCorners, backCorner and frontCorner,
/// cellCornerX/Y/Z, cellVectors, angstromPerPixel, toFraction,
/// originX/Y and sectionOffset (the plane passes through the cursor point).
void UpdateFrame(MapModel& model);

/// The corner of the cell outline whose faces turn furthest from the viewer,
/// from the view-axis components of the frame-turned normals along a x b,
/// b x c and c x a. The corners are tried in the order 0, 4, 1, 5, 2, 6, 3, 7
/// against a starting bound of 1.
int ChooseBackCorner(float zAB, float zBC, float zCA);

/// Row i of m dotted with p, summed in the order 0, 1, 2. Every conversion from
/// frame offsets to fractions goes through this, so that all samplers agree
/// bit for bit.
inline Vec3f FrameToFraction(const Mat3f& m, const Vec3f& p) {
  Vec3f f;
  for (int i = 0; i < 3; ++i) f[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2];
  return f;
}

/// The fractional part of f in [0, 1): f - trunc(f), plus 1 when negative. A
/// tiny negative f whose sum with 1 rounds to 1 gives 0. Inline: every
/// density sample wraps three coordinates per layer.
inline float WrapIntoCell(float f) {
  f = f - std::trunc(f);
  if (f < 0) f = f + 1;
  return f < 1 ? f : 0.0f;
}

/// Frame offset of the fractional point x from the rounded cell corner:
/// x[0] a' + x[1] b' + x[2] c' with the rows of frame.cellVectors.
Vec3f FrameOffsetOfFraction(const MapModel& model, const Vec3f& x);

/// Screen pixel (x, y, as floats) and frame z of the fractional point x. Its
/// distance from the plane in frame pixels is the z plus sectionOffset.
Vec3f ScreenPointOfFraction(const MapModel& model, const Vec3f& x);

/// Frame offset, from the rounded cell corner, of the point of the plane
/// shown at screen pixel (px, py): the probe point of that pixel. A pixel may
/// be given in fractions (a figure sampled finer than the screen).
Vec3f FramePointAtPixel(const MapModel& model, double px, double py);

/// Fractional coordinates (not reduced into the cell) of the point of the
/// plane shown at screen pixel (px, py).
Vec3f FractionAtPixel(const MapModel& model, double px, double py);

/// One plane step: up moves the plane sectionStep towards the viewer
/// (sectionOffset grows by sectionStep / angstromPerPixel), down away from it.
void MovePlane(MapModel& model, bool up);

/// The zoom now in force: pixelsPerAngstrom / basePixelsPerAngstrom.
float CurrentZoom(const MapModel& model);

/// Sets pixelsPerAngstrom to basePixelsPerAngstrom * zoom and rescales
/// stepPixels with it. A zoom that is not a finite number above 0.001 changes
/// nothing and returns false.
bool SetZoom(MapModel& model, float zoom);

}  // namespace zelka
