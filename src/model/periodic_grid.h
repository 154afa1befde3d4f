/// @file
/// @brief A read-only view of values on a grid that repeats with the cell.
#pragma once

#include <cstddef>

#include "model/grid_map.h"

namespace zelka {

/// nx * ny * nz values covering one cell; point (x, y, z) lies at the
/// fraction (x / nx, y / ny, z / nz) and is data[x sx + y sy + z sz]. The view
/// does not own the values.
struct PeriodicGrid {
  const float* data = nullptr;
  int nx = 0, ny = 0, nz = 0;
  std::ptrdiff_t strideX = 0, strideY = 0, strideZ = 0;

  bool empty() const { return data == nullptr || nx <= 0 || ny <= 0 || nz <= 0; }
  std::size_t size() const {
    return empty() ? 0 : static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) * nz;
  }
  /// The value at grid point (x, y, z), each index within 0 .. n - 1.
  float At(int x, int y, int z) const { return data[x * strideX + y * strideY + z * strideZ]; }
  /// The value at any integer point, wrapped into the cell.
  float Wrapped(int x, int y, int z) const { return At(Wrap(x, nx), Wrap(y, ny), Wrap(z, nz)); }

 private:
  static int Wrap(int i, int n) {
    const int r = i % n;
    return r < 0 ? r + n : r;
  }
};

/// How a grid map is read between its points: the nearest point, or
/// trilinear or tricubic interpolation.
enum class GridSampling { Nearest, Trilinear, Tricubic };

/// A view of the grid map's values (y fastest, then x, then z).
inline PeriodicGrid GridView(const GridMap& map) {
  if (!map.HoldsMap()) return {};
  return {map.values.data(), map.nx, map.ny, map.nz, map.ny, 1,
          static_cast<std::ptrdiff_t>(map.nx) * map.ny};
}

/// A view of values stored with x fastest, then y, then z.
inline PeriodicGrid XFastestGrid(const float* data, int nx, int ny, int nz) {
  return {data, nx, ny, nz, 1, nx, static_cast<std::ptrdiff_t>(nx) * ny};
}

}  // namespace zelka
