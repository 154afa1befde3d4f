#include "calc/atom_structure.h"

#include <cmath>

#include "calc/cell_metric.h"
#include "model/vec.h"
#include "model/atom_list.h"
#include "model/element_symbol.h"

namespace zelka {

namespace {

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

int SiteSymmetryOrder(const AtomStructure& structure, const Vec3d& position) {
  const Mat3d G = DirectMetric(structure.cell);
  int order = 0;
  for (const SymmetryOperation& op : structure.operations) {
    Vec3d d;
    for (int r = 0; r < 3; ++r) {
      double v = op.translation[r];
      for (int k = 0; k < 3; ++k) v += op.rotation[r][k] * position[k];
      v -= position[r];
      d[r] = v - std::round(v);
    }
    double d2 = 0;
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) d2 += d[r] * G[r][k] * d[k];
    if (d2 < 1e-4) ++order;
  }
  return order > 0 ? order : 1;
}

Result<AtomStructure> MakeAtomStructure(const Crystal& crystal, const std::vector<AtomSite>& atoms) {
  AtomStructure s;
  for (int i = 0; i < 6; ++i) s.cell[i] = crystal.cell()[i];
  if (!(CellVolumeOf(s.cell) > 0)) return Failure{"the cell has no volume"};
  if (crystal.symOps.empty()) return Failure{"no symmetry operations"};
  s.operations.resize(crystal.symOps.size());
  for (std::size_t i = 0; i < crystal.symOps.size(); ++i) {
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 3; ++k) s.operations[i].rotation[r][k] = crystal.symOps[i].rotation[r][k];
      s.operations[i].translation[r] = crystal.symOps[i].translation[r];
    }
  }
  s.sites.reserve(atoms.size());
  for (const AtomSite& a : atoms) {
    StructureSite site;
    site.label = a.label;
    site.element = ElementSymbol(a.typeSymbol, a.label);
    if (site.element.empty())
      return Failure{"atom " + a.label + ": no element in type symbol '" + a.typeSymbol +
                     "' or label"};
    site.position = {a.x, a.y, a.z};
    site.occupancy = a.occupancy;
    site.uIso = a.uIso;
    site.anisotropic = a.anisotropic != 0;
    for (int k = 0; k < 6; ++k) site.uAniso[k] = a.uAniso[k];
    bool finite = Finite(site.occupancy) && Finite(site.uIso);
    for (double v : site.position) finite = finite && Finite(v);
    for (double v : site.uAniso) finite = finite && Finite(v);
    if (!finite) return Failure{"atom " + a.label + ": a coordinate, occupancy or U is not a number"};
    s.sites.push_back(std::move(site));
  }
  return s;
}

}  // namespace zelka
