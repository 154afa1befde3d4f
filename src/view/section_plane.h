/// @file
/// @brief Turning the section frame onto a chosen plane, and the distance of a
/// point from the plane shown.
#pragma once

#include "model/map_model.h"

namespace zelka {

struct PlaneChoice;  // calc/plane_geometry.h

/// Turns the frame so that its view axis is plane.normal and its x axis
/// plane.inPlaneX, puts the cursor point at plane.centre, the anchor at the
/// image centre, and recomputes the frame (UpdateFrame).
void ShowPlane(MapModel& model, const PlaneChoice& plane);

/// Moves the cursor point (and so the plane) to `fraction`, keeping the
/// orientation; the anchor goes to the image centre.
void CentreSectionOn(MapModel& model, const Vec3f& fraction);

/// Signed distance in Angstrom of the fractional point from the plane shown,
/// from the frame as the drawing uses it.
float DistanceFromSection(const MapModel& model, const Vec3f& fraction);

}  // namespace zelka
