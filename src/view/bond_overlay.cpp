/*
 * Finds bonds between the atom copies AtomOverlay draws. Each atom's covalent radius is looked up
 * once, and the copies are sorted by screen x. Each pair closer along x than twice the largest
 * radius plus BondTolerance is then tested by its full distance in Angstrom, and pairs that
 * IsBondLength accepts become lines between their shifted circle centres.
 */
#include "view/bond_overlay.h"

#include <algorithm>
#include <cmath>

#include "calc/covalent_bonds.h"
#include "view/atom_overlay.h"

namespace zelka {

std::vector<BondLine> BondOverlay(const MapModel& model, const AtomList& atoms) {
  std::vector<BondLine> bonds;
  std::vector<double> radius(static_cast<std::size_t>(atoms.count()));
  double largest = 0;
  for (int i = 0; i < atoms.count(); ++i) {
    radius[i] = CovalentRadius(atoms.sites[i]);
    largest = std::max(largest, radius[i]);
  }
  std::vector<AtomCopy> copies = DrawnAtomCopies(model, atoms);
  // Copies at one point (an atom on a special position) are one atom.
  const float s = model.frame.angstromPerPixel;
  std::sort(copies.begin(), copies.end(), [](const AtomCopy& a, const AtomCopy& b) {
    return a.screen[0] < b.screen[0];
  });
  // The reach is in pixels, e.g. 2.0 Angstrom at 0.05 Angstrom per pixel gives 40 pixels.
  const float reach = static_cast<float>(2 * largest + BondTolerance) / s;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const AtomCopy& a = copies[i];
    // A copy whose atom has no positive radius, NaN included, bonds to nothing.
    if (!(radius[a.atomIndex] > 0)) continue;
    // The copies are sorted by x, so once the x gap passes reach no later copy can be near enough.
    for (std::size_t j = i + 1; j < copies.size() && copies[j].screen[0] - a.screen[0] <= reach; ++j) {
      const AtomCopy& b = copies[j];
      if (!(radius[b.atomIndex] > 0)) continue;
      const float dx = b.screen[0] - a.screen[0], dy = b.screen[1] - a.screen[1];
      const float dz = b.screen[2] - a.screen[2];
      const double d = std::sqrt(dx * dx + dy * dy + dz * dz) * s;
      if (!IsBondLength(radius[a.atomIndex], radius[b.atomIndex], d)) continue;
      bonds.push_back({a.atomIndex, b.atomIndex, a.x, a.y, b.x, b.y, static_cast<float>(d)});
    }
  }
  return bonds;
}

}  // namespace zelka
