#include "calc/sphere_grid_map.h"

#include <utility>

#include "calc/atom_structure.h"

namespace zelka {

void StoreSphereGridAsMap(const SphereGrid& spheres, GridMap& map) {
  map.Resize(spheres.n[0], spheres.n[1], spheres.n[2]);
  for (int z = 0; z < map.nz; ++z)
    for (int y = 0; y < map.ny; ++y)
      for (int x = 0; x < map.nx; ++x)
        map.values[map.Index(x, y, z)] = spheres.occupied[spheres.Index(x, y, z)] ? 1.0f : 0.0f;
  map.minValue = 0;
  map.maxValue = 1;
  map.scale = 512;
  map.kind = MapKind::Fourier;
  map.calculated = true;
}

Result<HardSphereMap> CalcHardSphereMap(const Crystal& crystal, const AtomList& atoms,
                                        const SphereOptions& options) {
  if (atoms.count() == 0) return Failure{"there are no atoms to place spheres on"};
  Result<AtomStructure> structure = MakeAtomStructure(crystal, atoms.sites);
  if (!structure) return structure.failure();
  Result<HardSpherePores> pores = CalcHardSpherePores(*structure, options);
  if (!pores) return pores.failure();
  HardSphereMap map;
  StoreSphereGridAsMap(pores->grid, map.grid);
  map.largestDiameter = 2 * pores->largestRadius;
  return map;
}

}  // namespace zelka
