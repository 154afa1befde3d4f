#include "calc/sphere_grid_map.h"

namespace zelka {

void StoreSphereGridAsMap(const SphereGrid& grid, MapModel& model) {
  const int nx = grid.n[0], ny = grid.n[1], nz = grid.n[2];
  model.gridSections.assign(static_cast<std::size_t>(nz),
                            std::vector<float>(static_cast<std::size_t>(nx) * ny));
  for (int z = 0; z < nz; ++z)
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x)
        model.gridSections[static_cast<std::size_t>(z)][static_cast<std::size_t>(x) * ny + y] =
            grid.occupied[grid.Index(x, y, z)] ? 1.0f : 0.0f;
  model.gridNx = nx;
  model.gridNy = ny;
  model.gridNz = nz;
  model.gridMin = 0;
  model.gridMax = 1;
  model.gridScale = 512;
  model.displayScale = model.gridScale;
  model.hasMapGrid = 1;
  model.isPatterson = 0;
}

}  // namespace zelka
