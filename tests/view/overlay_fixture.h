// A 10 Angstrom cube shown after Home at 50 pixels per Angstrom on a 600 x 600
// image: frame x along a, y along b, the view along c, the plane through the
// cell centre.
#pragma once

#include "model/atom_list.h"
#include "model/crystal.h"
#include "model/map_model.h"
#include "view/density_probe.h"
#include "view/section_frame.h"

namespace zelka {

inline MapModel CubeAtFiftyPixelsPerAngstrom() {
  MapModel model;
  model.crystal.SetCell({10, 10, 10, 90, 90, 90});
  FitFrameToImage(model, 600, 600);
  ResetFrame(model);
  model.frame.pixelsPerAngstrom = 50;
  model.display.pixelBlock = 1;
  model.display.sectionStep = 0.2f;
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
  model.crystal.symOps = {IdentityOp(),
                          SymOp{Mat3f{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, Vec3f{0, 0, 0}}};
}

}  // namespace zelka
