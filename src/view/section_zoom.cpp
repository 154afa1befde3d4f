/*
 * Zooms the section while keeping a chosen plane point at a chosen pixel. Each entry point
 * refreshes the frame, finds the fractional point to keep, changes the zoom through SetZoom, and
 * then lets PinPoint move the cursor there and anchor it. A refused zoom returns false before the
 * cursor or anchor are touched.
 */
#include "view/section_zoom.h"

#include <algorithm>
#include <cmath>

#include "view/section_frame.h"

namespace zelka {

namespace {

// Puts the point of the plane with fraction f (not wrapped) at pixel (x, y).
void PinPoint(MapModel& model, const Vec3f& f, float x, float y) {
  // Wrapping keeps the cursor within the cell. anchorZ is set after UpdateFrame because it is the
  // negated offset that call computes.
  for (int i = 0; i < 3; ++i) model.frame.cursorPoint[i] = WrapIntoCell(f[i]);
  model.frame.anchorX = x;
  model.frame.anchorY = y;
  UpdateFrame(model);
  model.frame.anchorZ = -model.frame.sectionOffset;
}

}  // namespace

bool ZoomAbout(MapModel& model, float factor, int px, int py) {
  // The frame must be current so that the pixel maps to the plane point shown before the zoom.
  UpdateFrame(model);
  const Vec3f f = FractionAtPixel(model, px, py);
  if (!SetZoom(model, CurrentZoom(model) * factor)) return false;
  PinPoint(model, f, static_cast<float>(px), static_cast<float>(py));
  return true;
}

bool ZoomToBox(MapModel& model, int x0, int y0, int x1, int y1) {
  const int w = std::abs(x1 - x0), h = std::abs(y1 - y0);
  // Tiny boxes would ask for huge factors: a 1-pixel-wide box on an 800-pixel picture would mean
  // 800x.
  if (w < 3 || h < 3) return false;
  UpdateFrame(model);
  const Vec3f f = FractionAtPixel(model, (x0 + x1) / 2, (y0 + y1) / 2);
  // Taking the smaller ratio keeps the whole box visible. A 100 x 50 box on an 800 x 600 picture
  // gives min(8, 12) = 8.
  const float factor = std::min(static_cast<float>(model.display.imageWidth) / w,
                                static_cast<float>(model.display.imageHeight) / h);
  if (!SetZoom(model, CurrentZoom(model) * factor)) return false;
  PinPoint(model, f, model.display.imageWidth / 2.0f, model.display.imageHeight / 2.0f);
  return true;
}

bool FitPoints(MapModel& model, const std::vector<Vec3d>& points) {
  if (points.empty()) return false;
  UpdateFrame(model);
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const Vec3f p{static_cast<float>(points[k][0]), static_cast<float>(points[k][1]),
                  static_cast<float>(points[k][2])};
    const Vec3f s = ScreenPointOfFraction(model, p);
    // When k is 0, the extremes are seeded with the first projection.
    if (k == 0 || s[0] < xmin) xmin = s[0];
    if (k == 0 || s[0] > xmax) xmax = s[0];
    if (k == 0 || s[1] < ymin) ymin = s[1];
    if (k == 0 || s[1] > ymax) ymax = s[1];
  }
  // The centre of the projections, as the point of the plane in front of it.
  const Vec3f centrePixel{(xmin + xmax) / 2, (ymin + ymax) / 2, 0};
  // A floor of 1 pixel keeps a single point, or points stacked along the view axis, from dividing
  // by zero.
  const float w = std::max(xmax - xmin, 1.0f), h = std::max(ymax - ymin, 1.0f);
  // FitMargin applies at each side: 0.05 leaves 0.9 of each side usable.
  const float usable = 1 - 2 * FitMargin;
  const float factor = std::min(usable * model.display.imageWidth / w,
                                usable * model.display.imageHeight / h);
  // Frame offset of that pixel from the rounded cell corner, on the plane.
  const Vec3f frameOffset{
      centrePixel[0] - static_cast<float>(model.frame.originX + model.frame.cellCornerX),
      centrePixel[1] - static_cast<float>(model.frame.originY + model.frame.cellCornerY),
      -(model.frame.cellCornerZ + model.frame.sectionOffset)};
  // Mapping this in-plane offset back gives the fraction of the plane point in front of the centre
  // pixel. This keeps the plane where it is rather than moving it to the points' depth.
  const Vec3f f = FrameToFraction(model.frame.toFraction, frameOffset);
  if (!SetZoom(model, CurrentZoom(model) * factor)) return false;
  PinPoint(model, f, model.display.imageWidth / 2.0f, model.display.imageHeight / 2.0f);
  return true;
}

bool FitCell(MapModel& model) {
  std::vector<Vec3d> corners;
  // Bits 0, 1 and 2 of i give x, y and z. For example, i = 5 gives the corner (1, 0, 1).
  for (int i = 0; i < 8; ++i) corners.push_back({double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)});
  return FitPoints(model, corners);
}

}  // namespace zelka
