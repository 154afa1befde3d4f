#include "calc/covalent_bonds.h"

#include <gemmi/elem.hpp>

#include <algorithm>
#include <deque>

#include "model/element_symbol.h"

namespace zelka {

double CovalentRadius(const AtomSite& site) {
  const std::string symbol = ElementSymbol(site.typeSymbol, site.label);
  if (symbol.empty()) return 0;
  const gemmi::El el = gemmi::find_element(symbol.c_str());
  if (el == gemmi::El::X) return 0;
  return gemmi::covalent_radius(el);
}

bool IsBondLength(double r1, double r2, double distance, double tolerance) {
  if (!(r1 > 0) || !(r2 > 0)) return false;
  return distance >= ShortestBond && distance <= r1 + r2 + tolerance;
}

bool IsHydrogen(const AtomSite& site) {
  const std::string symbol = ElementSymbol(site.typeSymbol, site.label);
  return symbol == "H" || symbol == "D";
}

std::vector<std::vector<FragmentAtom>> ConnectedFragments(const Lattice& lattice,
                                                          const std::vector<SymOp>& ops,
                                                          const AtomList& atoms) {
  std::vector<std::vector<FragmentAtom>> fragments;
  if (ops.empty()) return fragments;
  const int n = atoms.count();
  std::vector<double> radius(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) radius[i] = CovalentRadius(atoms.sites[i]);
  std::vector<bool> placed(static_cast<std::size_t>(n), false);
  for (int start = 0; start < n; ++start) {
    if (placed[start]) continue;
    const AtomSite& s = atoms.sites[start];
    std::vector<FragmentAtom> fragment{{start, {s.x, s.y, s.z}}};
    placed[start] = true;
    // Breadth first: each atom placed looks for the unplaced atoms bonded to it.
    for (std::size_t next = 0; next < fragment.size(); ++next) {
      const FragmentAtom from = fragment[next];
      if (!(radius[from.index] > 0)) continue;
      for (int j = 0; j < n; ++j) {
        if (placed[j] || !(radius[j] > 0)) continue;
        const AtomSite& t = atoms.sites[j];
        // Beyond this no copy can be bonded: skip the search for the nearest.
        const double reach = radius[from.index] + radius[j] + BondTolerance;
        if (!HasCopyWithin(lattice, ops, {t.x, t.y, t.z}, from.position, reach + 1e-9)) continue;
        const SymmetryCopy copy = NearestCopy(lattice, ops, {t.x, t.y, t.z}, from.position);
        if (!IsBondLength(radius[from.index], radius[j], copy.distance)) continue;
        placed[j] = true;
        fragment.push_back({j, copy.position});
      }
    }
    fragments.push_back(std::move(fragment));
  }
  std::stable_sort(fragments.begin(), fragments.end(),
                   [](const auto& a, const auto& b) { return a.size() > b.size(); });
  return fragments;
}

}  // namespace zelka
