/*
 * Holds the section frame: scale, rotation axes, anchor, cursor and plane offset. UpdateFrame
 * derives the corners, cell vectors, toFraction matrix, origin and sectionOffset from these. The
 * pixel and fraction mappings read only those derived fields. After FitFrameToImage, ResetFrame,
 * RotateFrame or SetZoom, the mappings stay stale until UpdateFrame runs. MovePlane alters
 * sectionOffset directly, and the next UpdateFrame replaces that offset.
 */
#include "view/section_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/rounding.h"

namespace zelka {

namespace {

Vec3f Cross(const Vec3f& u, const Vec3f& v) {
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

float Dot(const Vec3f& u, const Vec3f& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

// Row r of the frame axes applied to a Cartesian vector, in double precision.
double AxisDot(const Mat3d& axes, int r, const Vec3f& p) {
  return axes[r][0] * p[0] + axes[r][1] * p[1] + axes[r][2] * p[2];
}

}  // namespace

void FitFrameToImage(MapModel& model, int width, int height) {
  // Taking the smaller side fits the view to the narrower direction.
  const int side = std::max(1, std::min(width, height));
  // Base and current scale are set together, so CurrentZoom returns 1 afterwards.
  model.frame.pixelsPerAngstrom = model.frame.basePixelsPerAngstrom =
      static_cast<float>(side) / model.crystal.geometry().viewExtent;
  model.frame.originX = width / 2;
  model.frame.originY = height / 2;
  model.frame.anchorX = static_cast<float>(model.frame.originX);
  model.frame.anchorY = static_cast<float>(model.frame.originY);
  model.frame.anchorZ = 0;
  model.display.imageWidth = width;
  model.display.imageHeight = height;
}

void ResetFrame(MapModel& model) {
  model.frame.pixelsPerAngstrom = model.frame.basePixelsPerAngstrom;
  // Uses the image size recorded by the last FitFrameToImage; basePixelsPerAngstrom is kept.
  model.frame.originX = model.display.imageWidth / 2;
  model.frame.originY = model.display.imageHeight / 2;
  model.frame.anchorX = static_cast<float>(model.frame.originX);
  model.frame.anchorY = static_cast<float>(model.frame.originY);
  model.frame.sectionOffset = 0;
  model.frame.axes = Mat3d{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

void RotateFrame(MapModel& model, int rowA, int rowB, float angleDegrees) {
  const float theta = angleDegrees / DegreesPerRadian;
  const double c = std::cos(static_cast<double>(theta));
  const double s = std::sin(static_cast<double>(theta));
  auto& axes = model.frame.axes;
  for (int k = 0; k < 3; ++k) {
    // Both old values are read before either row is overwritten. At 90 degrees rowA becomes the
    // old rowB and rowB the negated old rowA.
    const double rA = axes[rowA][k];
    const double rB = axes[rowB][k];
    axes[rowA][k] = c * rA + s * rB;
    axes[rowB][k] = c * rB - s * rA;
  }
}

int ChooseBackCorner(float zAB, float zBC, float zCA) {
  float value[8];
  // Sign combinations of the three components; value[k + 4] is the opposite combination.
  value[0] = zAB + zBC + zCA;
  value[1] = zAB - zBC + zCA;
  value[2] = zAB + zBC - zCA;
  value[3] = -zAB + zBC + zCA;
  for (int k = 0; k < 4; ++k) value[k + 4] = -value[k];
  static constexpr int Order[8] = {0, 4, 1, 5, 2, 6, 3, 7};
  float bound = 1.0f;
  int choice = 0;
  // The smallest value strictly below 1 wins, and ties go to the earlier index in Order. When no
  // value is below 1, corner 0 is returned.
  for (int k : Order) {
    if (value[k] < bound) {
      choice = k;
      bound = value[k];
    }
  }
  return choice;
}

void UpdateFrame(MapModel& model) {
  auto& F = model.frame.corners;
  for (int i = 0; i < 4; ++i) {
    for (int r = 0; r < 3; ++r) {
      // Corners of the cell in frame pixels: pixelsPerAngstrom times each frame axis dotted with
      // the Cartesian corner.
      F[i][r] =
          static_cast<float>(model.frame.pixelsPerAngstrom *
                             AxisDot(model.frame.axes, r, model.crystal.geometry().corners[i]));
      F[i + 4][r] = -F[i][r];
    }
  }
  // The cell is centred on the frame origin, so corner k + 4 is the negative
  // of corner k: (1,1,1) opposite (0,0,0), (0,1,1) opposite (1,0,0), and so on.

  const float zAB =
      static_cast<float>(AxisDot(model.frame.axes, 2, model.crystal.geometry().faceNormals[0]));
  const float zBC =
      static_cast<float>(AxisDot(model.frame.axes, 2, model.crystal.geometry().faceNormals[1]));
  const float zCA =
      static_cast<float>(AxisDot(model.frame.axes, 2, model.crystal.geometry().faceNormals[2]));
  model.frame.backCorner = ChooseBackCorner(zAB, zBC, zCA);
  model.frame.frontCorner = (model.frame.backCorner + 4) % 8;

  model.frame.cellCornerX = RoundHalfAway(F[0][0]);
  model.frame.cellCornerY = RoundHalfAway(F[0][1]);
  model.frame.cellCornerZ = RoundHalfAway(F[0][2]);

  auto& v = model.frame.cellVectors;
  for (int i = 0; i < 3; ++i) {
    // Cell edges are taken from the unrounded corners; only cellCornerX/Y/Z are rounded.
    for (int r = 0; r < 3; ++r) v[i][r] = F[i + 1][r] - F[0][r];
  }
  const float aLength = std::sqrt(Dot(v[0], v[0]));
  // The Cartesian x span of corners 0 and 1 over the pixel length of a': a span of 10 over 200
  // pixels gives 0.05 A per pixel.
  model.frame.angstromPerPixel =
      (model.crystal.geometry().corners[1][0] - model.crystal.geometry().corners[0][0]) / aLength;

  const Vec3f bc = Cross(v[1], v[2]);
  const Vec3f ca = Cross(v[2], v[0]);
  const Vec3f ab = Cross(v[0], v[1]);
  // D is the triple product of the cell vectors. Row i of toFraction dotted with v[j] is 1 when i
  // equals j and 0 otherwise, so FrameToFraction undoes FrameOffsetOfFraction.
  const float D = Dot(v[0], bc);
  for (int r = 0; r < 3; ++r) {
    model.frame.toFraction[0][r] = bc[r] / D;
    model.frame.toFraction[1][r] = ca[r] / D;
    model.frame.toFraction[2][r] = ab[r] / D;
  }

  // The origin puts the cursor point at the anchor pixel, within half a pixel of rounding. The
  // offset gives the cursor a depth of z + sectionOffset = cellCornerZ + Q[2] + sectionOffset = 0,
  // which puts it on the plane.
  const Vec3f Q = FrameOffsetOfFraction(model, model.frame.cursorPoint);
  model.frame.originX = RoundHalfAway(model.frame.anchorX - model.frame.cellCornerX - Q[0]);
  model.frame.originY = RoundHalfAway(model.frame.anchorY - model.frame.cellCornerY - Q[1]);
  model.frame.sectionOffset = -(model.frame.cellCornerZ + Q[2]);
}

Vec3f FrameOffsetOfFraction(const MapModel& model, const Vec3f& x) {
  const auto& v = model.frame.cellVectors;
  Vec3f q;
  for (int r = 0; r < 3; ++r) q[r] = x[0] * v[0][r] + x[1] * v[1][r] + x[2] * v[2][r];
  return q;
}

// Pixel sums in 64 bits: at an extreme zoom or scale the origin saturates at
// the int range, and a pixel measured from it would overflow an int.
Vec3f ScreenPointOfFraction(const MapModel& model, const Vec3f& x) {
  const Vec3f q = FrameOffsetOfFraction(model, x);
  const std::int64_t cornerX = std::int64_t{model.frame.originX} + model.frame.cellCornerX;
  const std::int64_t cornerY = std::int64_t{model.frame.originY} + model.frame.cellCornerY;
  return {static_cast<float>(cornerX) + q[0], static_cast<float>(cornerY) + q[1],
          model.frame.cellCornerZ + q[2]};
}

// In double, exact for whole pixels: at an extreme zoom the origin lies near
// the ends of int, and a pixel measured from it would overflow an int.
Vec3f FramePointAtPixel(const MapModel& model, double px, double py) {
  const double x = px - (static_cast<double>(model.frame.originX) + model.frame.cellCornerX);
  const double y = py - (static_cast<double>(model.frame.originY) + model.frame.cellCornerY);
  return {static_cast<float>(x), static_cast<float>(y),
          -(model.frame.cellCornerZ + model.frame.sectionOffset)};
}

Vec3f FractionAtPixel(const MapModel& model, double px, double py) {
  return FrameToFraction(model.frame.toFraction, FramePointAtPixel(model, px, py));
}

void MovePlane(MapModel& model, bool up) {
  // The step in frame pixels: sectionStep 0.5 A at 0.05 A per pixel moves the plane 10 pixels.
  const float step = model.display.sectionStep / model.frame.angstromPerPixel;
  model.frame.sectionOffset =
      up ? model.frame.sectionOffset + step : model.frame.sectionOffset - step;
}

float CurrentZoom(const MapModel& model) {
  return model.frame.pixelsPerAngstrom / model.frame.basePixelsPerAngstrom;
}

bool SetZoom(MapModel& model, float zoom) {
  if (!std::isfinite(zoom) || !(zoom > 0.001f)) return false;
  const float old = CurrentZoom(model);
  // This must run before pixelsPerAngstrom changes, since CurrentZoom reads it. Going from zoom 2
  // to zoom 3 turns stepPixels 10 into 15.
  model.frame.stepPixels = zoom / old * model.frame.stepPixels;
  model.frame.pixelsPerAngstrom = model.frame.basePixelsPerAngstrom * zoom;
  return true;
}

}  // namespace zelka
