#include "calc/cell_metric.h"

#include <cmath>

namespace zelka {

namespace {

constexpr double DegToRad = 3.14159265358979323846 / 180;

struct CellTrig {
  double a, b, c, ca, cb, cg, sg;
};

CellTrig TrigOf(const std::array<double, 6>& cell) {
  return {cell[0],
          cell[1],
          cell[2],
          std::cos(cell[3] * DegToRad),
          std::cos(cell[4] * DegToRad),
          std::cos(cell[5] * DegToRad),
          std::sin(cell[5] * DegToRad)};
}

}  // namespace

Mat3d DirectMetric(const std::array<double, 6>& cell) {
  const CellTrig t = TrigOf(cell);
  return {{{t.a * t.a, t.a * t.b * t.cg, t.a * t.c * t.cb},
           {t.a * t.b * t.cg, t.b * t.b, t.b * t.c * t.ca},
           {t.a * t.c * t.cb, t.b * t.c * t.ca, t.c * t.c}}};
}

Mat3d ReciprocalMetric(const std::array<double, 6>& cell) { return Inverse(DirectMetric(cell)); }

Mat3d OrthogonalisationMatrix(const std::array<double, 6>& cell) {
  const CellTrig t = TrigOf(cell);
  const double v = CellVolumeOf(cell);
  return {{{t.a, t.b * t.cg, t.c * t.cb},
           {0, t.b * t.sg, t.c * (t.ca - t.cb * t.cg) / t.sg},
           {0, 0, v / (t.a * t.b * t.sg)}}};
}

double CellVolumeOf(const std::array<double, 6>& cell) {
  const CellTrig t = TrigOf(cell);
  const double q = 1 - t.ca * t.ca - t.cb * t.cb - t.cg * t.cg + 2 * t.ca * t.cb * t.cg;
  if (!(q > 0) || !(t.a > 0) || !(t.b > 0) || !(t.c > 0)) return 0;
  return t.a * t.b * t.c * std::sqrt(q);
}

}  // namespace zelka
