#include "model/displacement.h"

#include <cmath>

namespace zelka {

double EquivalentIsotropicU(const std::array<float, 6>& cell, const std::array<float, 6>& u) {
  const double pi = 3.14159265358979323846;
  const double a[3] = {cell[0], cell[1], cell[2]};
  double c[3];  // cos alpha, cos beta, cos gamma
  double s[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = std::cos(cell[3 + i] * pi / 180);
    s[i] = std::sin(cell[3 + i] * pi / 180);
  }
  const double root = 1 - c[0] * c[0] - c[1] * c[1] - c[2] * c[2] + 2 * c[0] * c[1] * c[2];
  if (!(root > 1e-9) || !(a[0] > 0 && a[1] > 0 && a[2] > 0)) return 0;
  const double volume = a[0] * a[1] * a[2] * std::sqrt(root);
  // Reciprocal lengths a* = b c sin(alpha) / V and the like.
  const double r[3] = {a[1] * a[2] * s[0] / volume, a[0] * a[2] * s[1] / volume,
                       a[0] * a[1] * s[2] / volume};
  // U^ij in the order of u; the angle between axes i and j: (0,1) gamma,
  // (0,2) beta, (1,2) alpha.
  const double diagonal = u[0] * r[0] * r[0] * a[0] * a[0] + u[1] * r[1] * r[1] * a[1] * a[1] +
                          u[2] * r[2] * r[2] * a[2] * a[2];
  const double off = u[3] * r[0] * r[1] * a[0] * a[1] * c[2] +
                     u[4] * r[0] * r[2] * a[0] * a[2] * c[1] +
                     u[5] * r[1] * r[2] * a[1] * a[2] * c[0];
  return (diagonal + 2 * off) / 3;
}

}  // namespace zelka
