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

// The Catmull-Rom cubic through b (t = 0) and c (t = 1) with neighbours a, d.
double CatmullRom(double t, double a, double b, double c, double d) {
  return -0.5 * (a * t * ((t - 2) * t + 1) - b * ((3 * t - 5) * t * t + 2) +
                 t * (c * ((3 * t - 4) * t - 1) - d * (t - 1) * t));
}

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

float SampleTricubic(const PeriodicGrid& grid, double fx, double fy, double fz) {
  if (grid.empty()) return 0;
  const Cell1D x = Locate(fx, grid.nx), y = Locate(fy, grid.ny), z = Locate(fz, grid.nz);
  auto indices = [](const Cell1D& c, int n, int (&out)[4]) {
    out[1] = c.i;
    out[0] = c.i == 0 ? n - 1 : c.i - 1;
    out[2] = Next(out[1], n);
    out[3] = Next(out[2], n);
  };
  int ix[4], iy[4], iz[4];
  indices(x, grid.nx, ix);
  indices(y, grid.ny, iy);
  indices(z, grid.nz, iz);
  double row[4], alongY[4], alongZ[4];
  for (int k = 0; k < 4; ++k) {
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 4; ++i) row[i] = grid.At(ix[i], iy[j], iz[k]);
      alongY[j] = CatmullRom(x.t, row[0], row[1], row[2], row[3]);
    }
    alongZ[k] = CatmullRom(y.t, alongY[0], alongY[1], alongY[2], alongY[3]);
  }
  return static_cast<float>(CatmullRom(z.t, alongZ[0], alongZ[1], alongZ[2], alongZ[3]));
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
