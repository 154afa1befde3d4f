#include "calc/model_crystal.h"

#include <cctype>

namespace zelka {

Lattice LatticeOf(const MapModel& model) { return Lattice(model.crystal.cell()); }

const std::vector<SymOp>& SymOpsOf(const MapModel& model) { return model.crystal.symOps; }

std::vector<SiteRef> SitesOf(const AtomList& atoms) {
  std::vector<SiteRef> sites;
  sites.reserve(atoms.sites.size());
  for (const AtomSite& s : atoms.sites) sites.push_back({s.label, {s.x, s.y, s.z}});
  return sites;
}

int FindSite(const AtomList& atoms, const std::string& label) {
  for (std::size_t i = 0; i < atoms.sites.size(); ++i) {
    if (atoms.sites[i].label == label) return static_cast<int>(i);
  }
  auto same = [](const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(a[i])) !=
          std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < atoms.sites.size(); ++i) {
    if (same(atoms.sites[i].label, label)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace zelka
