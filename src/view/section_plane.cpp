/*
 * Points the section frame at a chosen plane and measures distances from it. ShowPlane sets the
 * axes and then calls CentreSectionOn, which moves the cursor and recomputes the frame through
 * UpdateFrame.
 */
#include "view/section_plane.h"

#include "calc/plane_geometry.h"
#include "view/section_frame.h"

namespace zelka {

void ShowPlane(MapModel& model, const PlaneChoice& plane) {
  const Vec3d& z = plane.normal;
  const Vec3d& x = plane.inPlaneX;
  // Right-handed as the Home frame: x cross y = z.
  const Vec3d y{z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  model.frame.axes = Mat3d{x, y, z};
  CentreSectionOn(model, {static_cast<float>(plane.centre[0]), static_cast<float>(plane.centre[1]),
                          static_cast<float>(plane.centre[2])});
}

void CentreSectionOn(MapModel& model, const Vec3f& fraction) {
  Vec3f f;
  for (int i = 0; i < 3; ++i) f[i] = WrapIntoCell(fraction[i]);
  SectionFrame& frame = model.frame;
  frame.cursorPoint = f;
  frame.anchorX = static_cast<float>(model.display.imageWidth / 2);
  frame.anchorY = static_cast<float>(model.display.imageHeight / 2);
  UpdateFrame(model);
  // This must follow UpdateFrame, because anchorZ takes the negated sectionOffset that call has
  // just computed.
  frame.anchorZ = -frame.sectionOffset;
}

float DistanceFromSection(const MapModel& model, const Vec3f& fraction) {
  const Vec3f p = ScreenPointOfFraction(model, fraction);
  return (p[2] + model.frame.sectionOffset) * model.frame.angstromPerPixel;
}

}  // namespace zelka
