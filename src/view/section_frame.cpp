#include "view/section_frame.h"

#include <algorithm>
#include <cmath>

#include "model/rounding.h"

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
  const int side = std::max(1, std::min(width, height));
  model.pixelsPerAngstrom = model.basePixelsPerAngstrom =
      static_cast<float>(side) / model.viewExtent;
  model.originX = width / 2;
  model.originY = height / 2;
  model.anchorX = static_cast<float>(model.originX);
  model.anchorY = static_cast<float>(model.originY);
  model.anchorZ = 0;
  model.imageWidth = width;
  model.imageHeight = height;
}

void ResetFrame(MapModel& model) {
  model.pixelsPerAngstrom = model.basePixelsPerAngstrom;
  model.originX = model.imageWidth / 2;
  model.originY = model.imageHeight / 2;
  model.anchorX = static_cast<float>(model.originX);
  model.anchorY = static_cast<float>(model.originY);
  model.sectionOffset = 0;
  model.frameAxes = Mat3d{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

void RotateFrame(MapModel& model, int rowA, int rowB, float angleDegrees) {
  const float theta = angleDegrees / model.degPerRad;
  const double c = std::cos(static_cast<double>(theta));
  const double s = std::sin(static_cast<double>(theta));
  auto& axes = model.frameAxes;
  for (int k = 0; k < 3; ++k) {
    const double rA = axes[rowA][k];
    const double rB = axes[rowB][k];
    axes[rowA][k] = c * rA + s * rB;
    axes[rowB][k] = c * rB - s * rA;
  }
}

int ChooseBackCorner(float zAB, float zBC, float zCA) {
  float value[8];
  value[0] = zAB + zBC + zCA;
  value[1] = zAB - zBC + zCA;
  value[2] = zAB + zBC - zCA;
  value[3] = -zAB + zBC + zCA;
  for (int k = 0; k < 4; ++k) value[k + 4] = -value[k];
  static constexpr int Order[8] = {0, 4, 1, 5, 2, 6, 3, 7};
  float bound = 1.0f;
  int choice = 0;
  for (int k : Order) {
    if (value[k] < bound) {
      choice = k;
      bound = value[k];
    }
  }
  return choice;
}

void UpdateFrame(MapModel& model) {
  auto& F = model.frameCorners;
  for (int i = 0; i < 4; ++i) {
    for (int r = 0; r < 3; ++r) {
      F[i][r] = static_cast<float>(model.pixelsPerAngstrom *
                                   AxisDot(model.frameAxes, r, model.cellCorners[i]));
      F[i + 4][r] = -F[i][r];
    }
  }
  // The cell is centred on the frame origin, so corner k + 4 is the negative
  // of corner k: (1,1,1) opposite (0,0,0), (0,1,1) opposite (1,0,0), and so on.

  const float zAB = static_cast<float>(AxisDot(model.frameAxes, 2, model.faceNormals[0]));
  const float zBC = static_cast<float>(AxisDot(model.frameAxes, 2, model.faceNormals[1]));
  const float zCA = static_cast<float>(AxisDot(model.frameAxes, 2, model.faceNormals[2]));
  model.backCorner = ChooseBackCorner(zAB, zBC, zCA);
  model.frontCorner = (model.backCorner + 4) % 8;

  model.cellCornerX = RoundHalfAway(F[0][0]);
  model.cellCornerY = RoundHalfAway(F[0][1]);
  model.cellCornerZ = RoundHalfAway(F[0][2]);

  auto& v = model.frameCellVectors;
  for (int i = 0; i < 3; ++i) {
    for (int r = 0; r < 3; ++r) v[i][r] = F[i + 1][r] - F[0][r];
  }
  const float aLength = std::sqrt(Dot(v[0], v[0]));
  model.angstromPerPixel = (model.cellCorners[1][0] - model.cellCorners[0][0]) / aLength;

  const Vec3f bc = Cross(v[1], v[2]);
  const Vec3f ca = Cross(v[2], v[0]);
  const Vec3f ab = Cross(v[0], v[1]);
  const float D = Dot(v[0], bc);
  for (int r = 0; r < 3; ++r) {
    model.frameToFraction[0][r] = bc[r] / D;
    model.frameToFraction[1][r] = ca[r] / D;
    model.frameToFraction[2][r] = ab[r] / D;
  }

  const Vec3f Q = FrameOffsetOfFraction(model, model.cursorPoint);
  model.originX = RoundHalfAway(model.anchorX - model.cellCornerX - Q[0]);
  model.originY = RoundHalfAway(model.anchorY - model.cellCornerY - Q[1]);
  model.sectionOffset = -(model.cellCornerZ + Q[2]);
}

Vec3f FrameOffsetOfFraction(const MapModel& model, const Vec3f& x) {
  const auto& v = model.frameCellVectors;
  Vec3f q;
  for (int r = 0; r < 3; ++r) q[r] = x[0] * v[0][r] + x[1] * v[1][r] + x[2] * v[2][r];
  return q;
}

Vec3f ScreenPointOfFraction(const MapModel& model, const Vec3f& x) {
  const Vec3f q = FrameOffsetOfFraction(model, x);
  return {static_cast<float>(model.originX + model.cellCornerX) + q[0],
          static_cast<float>(model.originY + model.cellCornerY) + q[1], model.cellCornerZ + q[2]};
}

Vec3f FramePointAtPixel(const MapModel& model, int px, int py) {
  return {static_cast<float>(px - model.originX - model.cellCornerX),
          static_cast<float>(py - model.originY - model.cellCornerY),
          -(model.cellCornerZ + model.sectionOffset)};
}

Vec3f FractionAtPixel(const MapModel& model, int px, int py) {
  return FrameToFraction(model.frameToFraction, FramePointAtPixel(model, px, py));
}

void MovePlane(MapModel& model, bool up) {
  const float step = model.sectionStep / model.angstromPerPixel;
  model.sectionOffset = up ? model.sectionOffset + step : model.sectionOffset - step;
}

float CurrentZoom(const MapModel& model) {
  return model.pixelsPerAngstrom / model.basePixelsPerAngstrom;
}

bool SetZoom(MapModel& model, float zoom) {
  if (!std::isfinite(zoom) || !(zoom > 0.001f)) return false;
  const float old = CurrentZoom(model);
  model.stepPixels = zoom / old * model.stepPixels;
  model.pixelsPerAngstrom = model.basePixelsPerAngstrom * zoom;
  return true;
}
