// A 10 Angstrom cube shown after Home at 50 pixels per Angstrom on a 600 x 600
// image: frame x along a, y along b, the view along c, the plane through the
// cell centre.
#pragma once

#include "model/atom_list.h"
#include "model/cell_geometry.h"
#include "model/map_model.h"
#include "view/density_probe.h"
#include "view/section_frame.h"

inline MapModel CubeAtFiftyPixelsPerAngstrom() {
  MapModel model;
  model.cell = {10, 10, 10, 90, 90, 90};
  DeriveCellGeometry(model);
  FitFrameToImage(model, 600, 600);
  ResetFrame(model);
  model.pixelsPerAngstrom = 50;
  model.pixelBlock = 1;
  model.sectionStep = 0.2f;
  UpdateFrame(model);
  ProbeAtPixel(model, 300, 300);
  UpdateFrame(model);
  return model;
}

inline AtomSite Site(const char* label, float x, float y, float z) {
  AtomSite site;
  site.label = label;
  site.x = x;
  site.y = y;
  site.z = z;
  return site;
}

inline AtomList Atoms(std::initializer_list<AtomSite> sites) {
  AtomList list;
  for (const auto& s : sites) AppendSite(list, s);
  return list;
}

// P -1: the identity and the inversion.
inline void AddInversion(MapModel& model) {
  model.symCount = 2;
  model.symRotations[1] = Mat3f{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  model.symTranslations[1] = Vec3f{0, 0, 0};
}
