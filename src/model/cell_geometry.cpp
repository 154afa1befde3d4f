#include "model/cell_geometry.h"

#include <cmath>

namespace {

Vec3f Cross(const Vec3f& u, const Vec3f& v) {
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

float Length(const Vec3f& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

Vec3f Normalised(const Vec3f& v) {
  const float len = Length(v);
  return {v[0] / len, v[1] / len, v[2] / len};
}

// Geometry from six constants, exactly in the order of the defining steps.
void DeriveFrom(MapModel& model, const std::array<float, 6>& cell) {
  const float a = cell[0], b = cell[1], c = cell[2];
  model.cellMetric[0] = a;
  model.cellMetric[1] = b;
  model.cellMetric[2] = c;
  const float alpha = cell[3] / model.degPerRad;
  const float beta = cell[4] / model.degPerRad;
  const float gamma = cell[5] / model.degPerRad;
  const float sinBeta = std::sin(beta);
  const float sinGamma = std::sin(gamma);
  const float cosAlpha = std::cos(alpha), cosBeta = std::cos(beta), cosGamma = std::cos(gamma);
  model.cellMetric[3] = cosAlpha;
  model.cellMetric[4] = cosBeta;
  model.cellMetric[5] = cosGamma;

  const float t = (cosBeta * cosGamma - cosAlpha) / sinGamma;
  const float u = std::sqrt(std::fabs(1 - t * t / (sinBeta * sinBeta)));
  const Vec3f A{a, 0, 0};
  const Vec3f B{b * cosGamma, b * sinGamma, 0};
  const Vec3f C{c * cosBeta, -c * t, c * sinBeta * u};
  const Vec3f O{-(A[0] + B[0] + C[0]) / 2, -(A[1] + B[1] + C[1]) / 2, -(A[2] + B[2] + C[2]) / 2};
  model.cellCorners[0] = O;
  model.cellCorners[1] = {O[0] + A[0], O[1] + A[1], O[2] + A[2]};
  model.cellCorners[2] = {O[0] + B[0], O[1] + B[1], O[2] + B[2]};
  model.cellCorners[3] = {O[0] + C[0], O[1] + C[1], O[2] + C[2]};
  model.viewExtent = 2 * Length(O);
  model.faceNormals[0] = {0, 0, 1};
  model.faceNormals[1] = Normalised(Cross(B, C));
  model.faceNormals[2] = Normalised(Cross(C, A));
}

}  // namespace

bool IsCellUsable(const std::array<float, 6>& cell) {
  for (int i = 0; i < 6; ++i) {
    if (!std::isfinite(cell[i])) return false;
  }
  // Lengths beyond 1e6 Angstrom give grids and frames that overflow floats.
  for (int i = 0; i < 3; ++i) {
    if (!(cell[i] > 0) || cell[i] > 1e6f) return false;
  }
  for (int i = 3; i < 6; ++i) {
    if (!(cell[i] > 0) || !(cell[i] < 180)) return false;
  }
  const double rad = 3.14159265358979323846 / 180.0;
  const double ca = std::cos(cell[3] * rad), cb = std::cos(cell[4] * rad), cg = std::cos(cell[5] * rad);
  const double volumeFactor = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  return volumeFactor > 1e-6;
}

bool DeriveCellGeometry(MapModel& model) {
  model.cellIsValid = IsCellUsable(model.cell);
  if (model.cellIsValid) {
    DeriveFrom(model, model.cell);
  } else {
    DeriveFrom(model, {1, 1, 1, 90, 90, 90});
  }
  return model.cellIsValid;
}

float CellVolume(const MapModel& model) {
  const auto& m = model.cellMetric;
  const float ca = m[3], cb = m[4], cg = m[5];
  return m[0] * m[1] * m[2] * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
}
