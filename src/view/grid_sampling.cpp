#include "view/grid_sampling.h"

#include <cmath>

namespace zelka {
namespace {

// Grid coordinate u = n f split into the point below, wrapped into 0 .. n - 1,
// and the offset from it in [0, 1).
struct Cell1D {
  int i;
  double t;
};

Cell1D Locate(double fraction, int n) {
  double u = fraction * n;
  // The common case, a fraction already in the cell, without fmod.
  if (u >= 0 && u < n) {
    const int i = static_cast<int>(u);
    return {i, u - i};
  }
  if (!std::isfinite(u)) u = 0;
  const double below = std::floor(u);
  // fmod keeps huge coordinates in range before the conversion to int.
  double wrapped = std::fmod(below, static_cast<double>(n));
  if (wrapped < 0) wrapped += n;
  int i = static_cast<int>(wrapped);
  if (i >= n) i = 0;
  return {i, u - below};
}

int Next(int i, int n) { return i + 1 == n ? 0 : i + 1; }

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

// As the section has always been sampled: the fraction wrapped into [0, 1)
// first, then n f rounded with halves away from zero; the top half step is
// point 0 again.
int Nearest(double fraction, int n) {
  if (!std::isfinite(fraction)) fraction = 0;
  const double wrapped = fraction - std::floor(fraction);
  const int i = static_cast<int>(std::round(wrapped * n));
  return i >= n || i < 0 ? 0 : i;
}

}  // namespace

float SampleNearest(const PeriodicGrid& grid, double fx, double fy, double fz) {
  if (grid.empty()) return 0;
  return grid.At(Nearest(fx, grid.nx), Nearest(fy, grid.ny), Nearest(fz, grid.nz));
}

float SampleTrilinear(const PeriodicGrid& grid, double fx, double fy, double fz) {
  if (grid.empty()) return 0;
  const Cell1D x = Locate(fx, grid.nx), y = Locate(fy, grid.ny), z = Locate(fz, grid.nz);
  const int x1 = Next(x.i, grid.nx), y1 = Next(y.i, grid.ny), z1 = Next(z.i, grid.nz);
  auto plane = [&](int zi) {
    const double low = Lerp(grid.At(x.i, y.i, zi), grid.At(x1, y.i, zi), x.t);
    const double high = Lerp(grid.At(x.i, y1, zi), grid.At(x1, y1, zi), x.t);
    return Lerp(low, high, y.t);
  };
  return static_cast<float>(Lerp(plane(z.i), plane(z1), z.t));
}

// The weights of the points at -1, 0, 1, 2 in the Catmull-Rom cubic through
// the points at 0 and 1, at offset t from 0.
static void CatmullRomWeights(double t, double (&w)[4]) {
  const double t2 = t * t, t3 = t2 * t;
  w[0] = 0.5 * (-t3 + 2 * t2 - t);
  w[1] = 0.5 * (3 * t3 - 5 * t2 + 2);
  w[2] = 0.5 * (-3 * t3 + 4 * t2 + t);
  w[3] = 0.5 * (t3 - t2);
}

float SampleTricubic(const PeriodicGrid& grid, double fx, double fy, double fz) {
  if (grid.empty()) return 0;
  const Cell1D x = Locate(fx, grid.nx), y = Locate(fy, grid.ny), z = Locate(fz, grid.nz);
  // Offsets of the four points along each axis, wrapped into the cell.
  auto offsets = [](const Cell1D& c, int n, std::ptrdiff_t stride, std::ptrdiff_t (&out)[4]) {
    int i = c.i == 0 ? n - 1 : c.i - 1;
    for (int k = 0; k < 4; ++k) {
      out[k] = i * stride;
      i = Next(i, n);
    }
  };
  std::ptrdiff_t ox[4], oy[4], oz[4];
  offsets(x, grid.nx, grid.strideX, ox);
  offsets(y, grid.ny, grid.strideY, oy);
  offsets(z, grid.nz, grid.strideZ, oz);
  double wx[4], wy[4], wz[4];
  CatmullRomWeights(x.t, wx);
  CatmullRomWeights(y.t, wy);
  CatmullRomWeights(z.t, wz);
  // The sum is separable: the cheapest order reads along the fastest axis
  // innermost, whichever it is.
  double total = 0;
  for (int k = 0; k < 4; ++k) {
    const float* plane = grid.data + oz[k];
    double alongX = 0;
    for (int i = 0; i < 4; ++i) {
      const float* line = plane + ox[i];
      const double alongY =
          wy[0] * line[oy[0]] + wy[1] * line[oy[1]] + wy[2] * line[oy[2]] + wy[3] * line[oy[3]];
      alongX += wx[i] * alongY;
    }
    total += wz[k] * alongX;
  }
  return static_cast<float>(total);
}

float SampleGrid(const PeriodicGrid& grid, GridSampling mode, double fx, double fy, double fz) {
  switch (mode) {
    case GridSampling::Trilinear:
      return SampleTrilinear(grid, fx, fy, fz);
    case GridSampling::Tricubic:
      return SampleTricubic(grid, fx, fy, fz);
    case GridSampling::Nearest:
      break;
  }
  return SampleNearest(grid, fx, fy, fz);
}

}  // namespace zelka
