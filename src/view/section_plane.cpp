#include "view/section_plane.h"

#include "view/section_frame.h"

void ShowPlane(MapModel& model, const zelka::PlaneChoice& plane) {
  const Vec3d& z = plane.normal;
  const Vec3d& x = plane.inPlaneX;
  // Right-handed as the Home frame: x cross y = z.
  const Vec3d y{z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  model.frameAxes = Mat3d{x, y, z};
  CentreSectionOn(model, {static_cast<float>(plane.centre[0]), static_cast<float>(plane.centre[1]),
                          static_cast<float>(plane.centre[2])});
}

void CentreSectionOn(MapModel& model, const Vec3f& fraction) {
  Vec3f f;
  for (int i = 0; i < 3; ++i) f[i] = WrapIntoCell(fraction[i]);
  model.cursorPoint = f;
  model.anchorX = static_cast<float>(model.imageWidth / 2);
  model.anchorY = static_cast<float>(model.imageHeight / 2);
  UpdateFrame(model);
  model.anchorZ = -model.sectionOffset;
}

float DistanceFromSection(const MapModel& model, const Vec3f& fraction) {
  const Vec3f p = ScreenPointOfFraction(model, fraction);
  return (p[2] + model.sectionOffset) * model.angstromPerPixel;
}
