#include "calc/accessible_surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "calc/task_pool.h"
#include "calc/clearance_field.h"

namespace zelka {

double AccessibleSurfaceArea(const std::array<double, 6>& cell, const std::vector<CellSphere>& spheres,
                             double probeRadius, double factor, const SurfaceSampling& sampling) {
  if (spheres.empty() || sampling.pointsPerSphere <= 0) return 0;
  std::vector<CellSphere> contact = spheres;
  for (CellSphere& s : contact) s.radius = factor * (s.radius + probeRadius);
  const SphereLattice lattice(cell, contact);
  std::vector<double> area(contact.size(), 0.0);
  constexpr std::size_t Chunk = 16;
  RunChunks((contact.size() + Chunk - 1) / Chunk, sampling.threads, [&](std::size_t chunk) {
    const std::size_t end = std::min(contact.size(), (chunk + 1) * Chunk);
    for (std::size_t i = chunk * Chunk; i < end; ++i) {
      const CellSphere& s = contact[i];
      std::mt19937_64 random(sampling.seed + 0x9E3779B97F4A7C15ull * (i + 1));
      std::uniform_real_distribution<double> uniform(0.0, 1.0);
      // the other spheres that reach this one's surface, nearest first
      auto others = lattice.Neighbours(s.fraction, s.radius + lattice.LargestRadius());
      std::erase_if(others, [&](const std::array<double, 4>& o) {
        return std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]) >= s.radius + o[3];
      });
      std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) {
        return a[0] * a[0] + a[1] * a[1] + a[2] * a[2] < b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
      });
      int outside = 0;
      std::size_t lastHit = 0;
      for (int k = 0; k < sampling.pointsPerSphere; ++k) {
        // uniform on the sphere: z uniform in [-1, 1], azimuth uniform
        const double z = 2 * uniform(random) - 1;
        const double phi = 2 * std::numbers::pi * uniform(random);
        const double rho = std::sqrt(std::max(0.0, 1 - z * z));
        const double u[3] = {s.radius * rho * std::cos(phi), s.radius * rho * std::sin(phi),
                             s.radius * z};
        auto inside = [&](const std::array<double, 4>& o) {
          const double dx = u[0] - o[0], dy = u[1] - o[1], dz = u[2] - o[2];
          return dx * dx + dy * dy + dz * dz < o[3] * o[3];
        };
        // neighbouring points tend to fall in the same sphere: try it first
        bool covered = !others.empty() && inside(others[lastHit]);
        for (std::size_t j = 0; j < others.size() && !covered; ++j)
          if (inside(others[j])) {
            covered = true;
            lastHit = j;
          }
        if (!covered) ++outside;
      }
      area[i] = 4 * std::numbers::pi * s.radius * s.radius * outside / sampling.pointsPerSphere;
    }
  });
  double total = 0;
  for (double a : area) total += a;
  return total;
}

}  // namespace zelka
