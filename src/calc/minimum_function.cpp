#include "calc/minimum_function.h"

#include "calc/map_statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelka {

namespace {

__extension__ using Wide = __int128;

/// An operation in whole numbers: rotation entries and the translation in
/// 1/24 (every translation of a space group is a multiple of 1/12).
struct IntegerOp {
  std::array<std::array<int, 3>, 3> r{};
  std::array<int, 3> t24{};
};

IntegerOp ToIntegerOp(const Mat3f& rotation, const Vec3f& translation) {
  IntegerOp op;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) op.r[i][j] = static_cast<int>(std::lround(rotation[i][j]));
    op.t24[i] = static_cast<int>(std::lround(static_cast<double>(translation[i]) * 24));
  }
  return op;
}

template <typename T>
T FloorDiv(T a, T b) {
  const T q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

inline int Wrap(std::int64_t v, int n) {
  const std::int64_t m = v % n;
  return static_cast<int>(m < 0 ? m + n : m);
}

/// v reduced into [0, n) for v in (-3n, 4n): at most a few steps.
inline int WrapNear(int v, int n) {
  while (v < 0) v += n;
  while (v >= n) v -= n;
  return v;
}

/// The index along axis e of the vector p - (R p + t) for grid point i, p =
/// i / N per axis: the whole part of N_e times the vector reduced into the
/// cell, from integers over the common denominator 24 lcm(N). Used where the
/// rotation mixes axes with different point counts, which no real cell does.
int ExactSymmetryIndex(const IntegerOp& op, int e, const int n[3], const int i[3]) {
  Wide l = 1;
  for (int j = 0; j < 3; ++j) {
    Wide a = l, b = n[j];
    while (b != 0) {
      const Wide r = a % b;
      a = b;
      b = r;
    }
    l = l / a * n[j];
  }
  Wide num = Wide(24) * l * i[e] - Wide(n[e]) * op.t24[e] * l;
  for (int j = 0; j < 3; ++j) num -= Wide(op.r[e][j]) * i[j] * n[e] * (Wide(24) * l / n[j]);
  const Wide g = FloorDiv<Wide>(num, Wide(24) * l);
  const Wide m = g % n[e];
  return static_cast<int>(m < 0 ? m + n[e] : m);
}

}  // namespace

int CalcMinimumFunction(GridMap& grid, const std::vector<SymOp>& ops, int imageMode, float x0,
                        float y0, float z0) {
  if (!grid.HoldsMap()) return 0;
  const int n[3] = {grid.nx, grid.ny, grid.nz};
  const int nx = n[0], ny = n[1], nz = n[2];
  const int count = std::clamp(static_cast<int>(ops.size()), 1, MaxSymOps);
  const int k0 = imageMode ? 0 : 1;
  const int used = count - k0;
  const std::size_t plane = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  const float cap = grid.maxValue;

  std::vector<const float*> old(static_cast<std::size_t>(nz));
  for (int z = 0; z < nz; ++z) old[static_cast<std::size_t>(z)] = grid.Section(z);
  std::vector<float> fresh(plane * static_cast<std::size_t>(nz));

  if (imageMode) {
    // p - (R x0 + t) splits by axis: index i_e + floor(-N_e u_e), with a
    // vector within 1e-6 of a grid step below a grid point read at that point
    // (x0 comes as the nearest float of a fraction such as 1/3).
    std::vector<int> shift(static_cast<std::size_t>(used) * 3);
    const double x[3] = {x0, y0, z0};
    for (int k = 0; k < used; ++k) {
      const Mat3f& r = ops[static_cast<std::size_t>(k)].rotation;
      const Vec3f& t = ops[static_cast<std::size_t>(k)].translation;
      for (int e = 0; e < 3; ++e) {
        double u = static_cast<double>(t[e]);
        for (int j = 0; j < 3; ++j) u += static_cast<double>(r[e][j]) * x[j];
        u -= std::floor(u);
        const double g = std::floor(1e-6 - static_cast<double>(n[e]) * u);
        shift[static_cast<std::size_t>(k) * 3 + e] = Wrap(static_cast<std::int64_t>(g), n[e]);
      }
    }
    std::vector<std::size_t> column(static_cast<std::size_t>(std::max(used, 1)));
    std::vector<int> gz(static_cast<std::size_t>(std::max(used, 1)));
    for (int ix = 0; ix < nx; ++ix) {
      for (int iy = 0; iy < ny; ++iy) {
        for (int k = 0; k < used; ++k) {
          const int* s = &shift[static_cast<std::size_t>(k) * 3];
          column[k] = static_cast<std::size_t>(WrapNear(ix + s[0], nx)) * ny +
                      static_cast<std::size_t>(WrapNear(iy + s[1], ny));
        }
        const std::size_t at = static_cast<std::size_t>(ix) * ny + iy;
        for (int k = 0; k < used; ++k) gz[k] = shift[static_cast<std::size_t>(k) * 3 + 2];
        for (int iz = 0; iz < nz; ++iz) {
          float m = cap;
          for (int k = 0; k < used; ++k) {
            const float v = old[gz[k]][column[k]];
            if (v < m) m = v;
            if (++gz[k] == nz) gz[k] = 0;
          }
          fresh[static_cast<std::size_t>(iz) * plane + at] = m;
        }
      }
    }
  } else {
    // N_e (p - R p - t)_e = i_e - sum_j R_ej i_j N_e / N_j - N_e t_e. Where a
    // rotation mixes only axes with equal point counts (every real cell) the
    // sum is a whole number, and the index is that number plus
    // floor(-N_e t_e), evaluated exactly in 1/24. Along a column only the
    // terms of i_z change, by (delta_e2 - R_e2) steps per point.
    struct Prepared {
      IntegerOp op;
      std::array<int, 3> offset{};  // floor(-N_e t_e)
      std::array<int, 3> perZ{};    // delta_e2 - R_e2
      bool exact = true;            // mixes only axes with equal point counts
    };
    std::vector<Prepared> prepared(static_cast<std::size_t>(std::max(used, 1)));
    for (int k = 0; k < used; ++k) {
      Prepared& p = prepared[static_cast<std::size_t>(k)];
      p.op = ToIntegerOp(ops[static_cast<std::size_t>(k + k0)].rotation,
                         ops[static_cast<std::size_t>(k + k0)].translation);
      for (int e = 0; e < 3; ++e) {
        p.offset[e] = static_cast<int>(
            FloorDiv<std::int64_t>(-static_cast<std::int64_t>(n[e]) * p.op.t24[e], 24));
        p.perZ[e] = (e == 2 ? 1 : 0) - p.op.r[e][2];
        for (int j = 0; j < 3; ++j) p.exact = p.exact && (p.op.r[e][j] == 0 || n[j] == n[e]);
      }
    }
    // The running index of each operation and axis along the column.
    std::vector<int> index(static_cast<std::size_t>(std::max(used, 1)) * 3);
    for (int ix = 0; ix < nx; ++ix) {
      for (int iy = 0; iy < ny; ++iy) {
        const int i2[2] = {ix, iy};
        for (int k = 0; k < used; ++k) {
          const Prepared& p = prepared[static_cast<std::size_t>(k)];
          for (int e = 0; e < 3; ++e) {
            std::int64_t base = p.offset[e];
            for (int j = 0; j < 2; ++j) base += ((e == j ? 1 : 0) - p.op.r[e][j]) * i2[j];
            index[static_cast<std::size_t>(k) * 3 + e] = Wrap(base, n[e]);
          }
        }
        const std::size_t at = static_cast<std::size_t>(ix) * ny + iy;
        for (int iz = 0; iz < nz; ++iz) {
          float m = cap;
          for (int k = 0; k < used; ++k) {
            const Prepared& p = prepared[static_cast<std::size_t>(k)];
            int* g = &index[static_cast<std::size_t>(k) * 3];
            if (!p.exact) {
              const int i[3] = {ix, iy, iz};
              for (int e = 0; e < 3; ++e) g[e] = ExactSymmetryIndex(p.op, e, n, i);
            }
            const float v = old[g[2]][static_cast<std::size_t>(g[0]) * ny + g[1]];
            if (v < m) m = v;
            for (int e = 0; e < 3; ++e) g[e] = WrapNear(g[e] + p.perZ[e], n[e]);
          }
          fresh[static_cast<std::size_t>(iz) * plane + at] = m;
        }
      }
    }
  }

  grid.values = std::move(fresh);
  grid.kind = MapKind::MinimumFunction;
  grid.imageMinimum = imageMode != 0;
  grid.imageAtom = {x0, y0, z0};
  grid.statistics = ComputeMapStatistics(grid);
  return 1;
}

}  // namespace zelka
