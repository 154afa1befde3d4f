#include "calc/minimum_function.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace zelka {

namespace {

/// The grid index of one vector component: reduced into [0, 1), scaled by n and
/// truncated; a product that rounds up to n reads index 0.
inline int VectorIndex(float d, int n, float nf) {
  d -= std::trunc(d);
  if (d < 0) d += 1;
  const int g = static_cast<int>(nf * d);
  return g < n ? g : 0;
}

/// Fractional positions i * (1/n) of the grid points along one axis.
std::vector<float> AxisFractions(int n) {
  const float step = 1.0f / static_cast<float>(n);
  std::vector<float> p(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) p[static_cast<std::size_t>(i)] = static_cast<float>(i) * step;
  return p;
}

}  // namespace

int CalcMinimumFunction(GridMap& grid, const std::vector<SymOp>& ops, int imageMode, float x0,
                        float y0, float z0) {
  if (!grid.HoldsMap()) return 0;
  const int nx = grid.nx, ny = grid.ny, nz = grid.nz;
  const float nxf = static_cast<float>(nx), nyf = static_cast<float>(ny),
              nzf = static_cast<float>(nz);
  const int n = std::clamp(static_cast<int>(ops.size()), 1, MaxSymOps);
  const int k0 = imageMode ? 0 : 1;
  const int used = n - k0;
  const std::size_t plane = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  const float cap = grid.maxValue;

  const std::vector<float> px = AxisFractions(nx), py = AxisFractions(ny), pz = AxisFractions(nz);
  std::vector<const float*> old(static_cast<std::size_t>(nz));
  for (int z = 0; z < nz; ++z) old[static_cast<std::size_t>(z)] = grid.Section(z);
  std::vector<float> fresh(plane * static_cast<std::size_t>(nz));

  // Per operation, the offset of the (x, y) column within a section, filled
  // once per column so that the innermost loop over z is pure look-ups.
  std::vector<std::size_t> column(static_cast<std::size_t>(std::max(used, 1)));

  if (imageMode) {
    // p - u_k splits by axis, so every index is a table look-up.
    std::vector<int> gx(static_cast<std::size_t>(used) * nx),
        gy(static_cast<std::size_t>(used) * ny), gz(static_cast<std::size_t>(used) * nz);
    for (int k = 0; k < used; ++k) {
      const Mat3f& r = ops[static_cast<std::size_t>(k)].rotation;
      const Vec3f& t = ops[static_cast<std::size_t>(k)].translation;
      const float u[3] = {r[0][0] * x0 + r[0][1] * y0 + r[0][2] * z0 + t[0],
                          r[1][0] * x0 + r[1][1] * y0 + r[1][2] * z0 + t[1],
                          r[2][0] * x0 + r[2][1] * y0 + r[2][2] * z0 + t[2]};
      for (int i = 0; i < nx; ++i)
        gx[static_cast<std::size_t>(k) * nx + i] = VectorIndex(px[i] - u[0], nx, nxf);
      for (int i = 0; i < ny; ++i)
        gy[static_cast<std::size_t>(k) * ny + i] = VectorIndex(py[i] - u[1], ny, nyf);
      for (int i = 0; i < nz; ++i)
        gz[static_cast<std::size_t>(k) * nz + i] = VectorIndex(pz[i] - u[2], nz, nzf);
    }
    for (int ix = 0; ix < nx; ++ix) {
      for (int iy = 0; iy < ny; ++iy) {
        for (int k = 0; k < used; ++k) {
          column[k] = static_cast<std::size_t>(gx[static_cast<std::size_t>(k) * nx + ix]) * ny +
                      gy[static_cast<std::size_t>(k) * ny + iy];
        }
        const std::size_t at = static_cast<std::size_t>(ix) * ny + iy;
        for (int iz = 0; iz < nz; ++iz) {
          float m = cap;
          for (int k = 0; k < used; ++k) {
            const float v = old[gz[static_cast<std::size_t>(k) * nz + iz]][column[k]];
            if (v < m) m = v;
          }
          fresh[static_cast<std::size_t>(iz) * plane + at] = m;
        }
      }
    }
  } else {
    // d_e = p_e - t_e - (R_e0 p_x + R_e1 p_y + R_e2 p_z), summed left to right;
    // the part from p_x and p_y is formed once per column. When R_e2 is 0 for
    // e = x and y (most operations), the x and y indices do not change along
    // the column either, and only the z index is formed in the innermost loop.
    std::vector<float> partial(static_cast<std::size_t>(std::max(used, 1)) * 3);
    std::vector<char> alongZ(static_cast<std::size_t>(std::max(used, 1)));
    for (int k = 0; k < used; ++k) {
      const Mat3f& r = ops[static_cast<std::size_t>(k + k0)].rotation;
      alongZ[k] = r[0][2] == 0 && r[1][2] == 0;
    }
    for (int ix = 0; ix < nx; ++ix) {
      for (int iy = 0; iy < ny; ++iy) {
        const float p0 = px[ix], p1 = py[iy];
        for (int k = 0; k < used; ++k) {
          const Mat3f& r = ops[static_cast<std::size_t>(k + k0)].rotation;
          const Vec3f& t = ops[static_cast<std::size_t>(k + k0)].translation;
          float* s = &partial[static_cast<std::size_t>(k) * 3];
          for (int e = 0; e < 3; ++e) s[e] = r[e][0] * p0 + r[e][1] * p1;
          if (alongZ[k]) {
            column[k] = static_cast<std::size_t>(VectorIndex(p0 - t[0] - s[0], nx, nxf)) * ny +
                        VectorIndex(p1 - t[1] - s[1], ny, nyf);
          }
        }
        const std::size_t at = static_cast<std::size_t>(ix) * ny + iy;
        for (int iz = 0; iz < nz; ++iz) {
          const float p2 = pz[iz];
          float m = cap;
          for (int k = 0; k < used; ++k) {
            const Mat3f& r = ops[static_cast<std::size_t>(k + k0)].rotation;
            const Vec3f& t = ops[static_cast<std::size_t>(k + k0)].translation;
            const float* s = &partial[static_cast<std::size_t>(k) * 3];
            const int g2 = VectorIndex(p2 - t[2] - (s[2] + r[2][2] * p2), nz, nzf);
            std::size_t col = column[k];
            if (!alongZ[k]) {
              col = static_cast<std::size_t>(
                        VectorIndex(p0 - t[0] - (s[0] + r[0][2] * p2), nx, nxf)) *
                        ny +
                    VectorIndex(p1 - t[1] - (s[1] + r[1][2] * p2), ny, nyf);
            }
            const float v = old[g2][col];
            if (v < m) m = v;
          }
          fresh[static_cast<std::size_t>(iz) * plane + at] = m;
        }
      }
    }
  }

  grid.values = std::move(fresh);
  grid.kind = MapKind::MinimumFunction;
  return 1;
}

}  // namespace zelka
