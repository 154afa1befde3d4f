/*
 * Places the atoms near the section view by applying each symmetry operation to every atom,
 * folding the result into the unit cell and trying the 27 neighbouring cell shifts. AtomOverlay
 * turns each copy near the plane into a label corner and a circle box, DrawnAtomCopies keeps one
 * copy per atom and position, and PickAtom returns the first atom within half an Angstrom of the
 * anchor.
 */
#include "view/atom_overlay.h"

#include <algorithm>
#include <cmath>

#include "model/rounding.h"
#include "view/section_frame.h"

namespace zelka {

namespace {

// Calls visit(atomIndex, S) for the screen point and frame depth S of every
// copy: operation by operation, atom by atom, u1, u2, u3 from -1 to 1. Stops
// and returns true as soon as visit returns true.
template <typename Visit>
bool ForEachAtomCopy(const MapModel& model, const AtomList& atoms, const Visit& visit) {
  // The clamp keeps the loop within the symOps array whatever count the crystal reports.
  const int ops = std::clamp(model.crystal.operationCount(), 0, MaxSymOps);
  for (int k = 0; k < ops; ++k) {
    const Mat3f& R = model.crystal.symOps[k].rotation;
    const Vec3f& t = model.crystal.symOps[k].translation;
    for (int i = 0; i < atoms.count(); ++i) {
      const AtomSite& site = atoms.sites[i];
      const Vec3f x{site.x, site.y, site.z};
      Vec3f image;
      for (int j = 0; j < 3; ++j) {
        float v = t[j] + R[j][0] * x[0] + R[j][1] * x[1] + R[j][2] * x[2];
        // A single fold brings values from -1 to 2 into the cell: 1.3 becomes 0.3 and -0.2 becomes
        // 0.8.
        if (v < 0) v = v + 1;
        if (v >= 1) v = v - 1;
        image[j] = v;
      }
      // All 27 shifts are tried so that copies on either side of a cell edge appear.
      for (int u1 = -1; u1 <= 1; ++u1) {
        for (int u2 = -1; u2 <= 1; ++u2) {
          for (int u3 = -1; u3 <= 1; ++u3) {
            const Vec3f copy{image[0] + u1, image[1] + u2, image[2] + u3};
            if (visit(i, ScreenPointOfFraction(model, copy))) return true;
          }
        }
      }
    }
  }
  return false;
}

}  // namespace

int AtomFontHeight(const MapModel& model) {
  // The font height is half an Angstrom in pixels: at 0.05 Angstrom per pixel, 10 pixels.
  return RoundHalfAway(0.5f / model.frame.angstromPerPixel);
}

std::vector<AtomMark> AtomOverlay(const MapModel& model, const AtomList& atoms) {
  std::vector<AtomMark> marks;
  const float s = model.frame.angstromPerPixel;
  const float halfDepth = 0.5f * model.display.sectionDepth / s;
  const float r0sq = halfDepth * halfDepth;
  const float capSq = 0.25f / (s * s);
  const int halfH = AtomFontHeight(model) / 2;
  const float shift = static_cast<float>(model.display.pixelBlock - 1);
  ForEachAtomCopy(model, atoms, [&](int i, const Vec3f& S) {
    const float dz = S[2] + model.frame.sectionOffset;
    // w is the squared circle radius in pixels: at 0.05 Angstrom per pixel capSq is 100, and with
    // no depth a copy 6 pixels from the plane gets 100 - 36 = 64, a radius of 8.
    float w = capSq - dz * dz + r0sq;
    if (!(w > 0)) return false;
    // The cap keeps a circle within the half-Angstrom radius even when the slab depth enlarges w.
    if (w > capSq) w = capSq;
    const float rad = std::sqrt(w);
    const float sx = S[0] + shift;
    const float sy = S[1] + shift;
    marks.push_back({i, atoms.sites[i].label, RoundHalfAway(sx - halfH), RoundHalfAway(sy - halfH),
                     RoundHalfAway(sx - rad), RoundHalfAway(sy - rad), RoundHalfAway(sx + rad),
                     RoundHalfAway(sy + rad)});
    return false;
  });
  return marks;
}

std::vector<AtomCopy> DrawnAtomCopies(const MapModel& model, const AtomList& atoms) {
  std::vector<AtomCopy> copies;
  const float s = model.frame.angstromPerPixel;
  const float halfDepth = 0.5f * model.display.sectionDepth / s;
  const float r0sq = halfDepth * halfDepth;
  const float capSq = 0.25f / (s * s);
  const float shift = static_cast<float>(model.display.pixelBlock - 1);
  // Copies within a hundredth of an Angstrom are the same point.
  const float sameSq = (0.01f / s) * (0.01f / s);
  ForEachAtomCopy(model, atoms, [&](int i, const Vec3f& S) {
    const float dz = S[2] + model.frame.sectionOffset;
    float w = capSq - dz * dz + r0sq;
    if (!(w > 0)) return false;
    // Only copies of the same atom are compared, so two different atoms at one point are both
    // kept.
    for (const AtomCopy& c : copies) {
      if (c.atomIndex != i) continue;
      const float dx = c.screen[0] - S[0], dy = c.screen[1] - S[1], dd = c.screen[2] - S[2];
      if (dx * dx + dy * dy + dd * dd <= sameSq) return false;
    }
    copies.push_back({i, S, S[0] + shift, S[1] + shift, std::sqrt(std::min(w, capSq))});
    return false;
  });
  return copies;
}

int PickAtom(const MapModel& model, const AtomList& atoms) {
  const float s2 = model.frame.angstromPerPixel * model.frame.angstromPerPixel;
  int found = -1;
  ForEachAtomCopy(model, atoms, [&](int i, const Vec3f& S) {
    const float dx = S[0] - model.frame.anchorX;
    const float dy = S[1] - model.frame.anchorY;
    const float dz = S[2] - model.frame.anchorZ;
    // Squared pixel distance times s squared is in square Angstrom; 0.25 is half an Angstrom
    // squared, and the first copy visited within it wins.
    if ((dx * dx + dy * dy + dz * dz) * s2 > 0.25f) return false;
    found = i;
    return true;
  });
  return found;
}

}  // namespace zelka
