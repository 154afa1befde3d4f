#include "model/crystal.h"

#include <cmath>

namespace zelka {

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
CellGeometry DeriveFrom(const CellConstants& cell) {
  CellGeometry g;
  const float a = cell[0], b = cell[1], c = cell[2];
  g.metric[0] = a;
  g.metric[1] = b;
  g.metric[2] = c;
  const float alpha = cell[3] / DegreesPerRadian;
  const float beta = cell[4] / DegreesPerRadian;
  const float gamma = cell[5] / DegreesPerRadian;
  const float sinBeta = std::sin(beta);
  const float sinGamma = std::sin(gamma);
  const float cosAlpha = std::cos(alpha), cosBeta = std::cos(beta), cosGamma = std::cos(gamma);
  g.metric[3] = cosAlpha;
  g.metric[4] = cosBeta;
  g.metric[5] = cosGamma;

  const float t = (cosBeta * cosGamma - cosAlpha) / sinGamma;
  const float u = std::sqrt(std::fabs(1 - t * t / (sinBeta * sinBeta)));
  const Vec3f A{a, 0, 0};
  const Vec3f B{b * cosGamma, b * sinGamma, 0};
  const Vec3f C{c * cosBeta, -c * t, c * sinBeta * u};
  const Vec3f O{-(A[0] + B[0] + C[0]) / 2, -(A[1] + B[1] + C[1]) / 2, -(A[2] + B[2] + C[2]) / 2};
  g.corners[0] = O;
  g.corners[1] = {O[0] + A[0], O[1] + A[1], O[2] + A[2]};
  g.corners[2] = {O[0] + B[0], O[1] + B[1], O[2] + B[2]};
  g.corners[3] = {O[0] + C[0], O[1] + C[1], O[2] + C[2]};
  g.viewExtent = 2 * Length(O);
  g.faceNormals[0] = {0, 0, 1};
  g.faceNormals[1] = Normalised(Cross(B, C));
  g.faceNormals[2] = Normalised(Cross(C, A));
  return g;
}

}  // namespace

SymbolField BlankSymbolField() {
  SymbolField field;
  field.fill(' ');
  field[SymbolFieldLength] = '\0';
  return field;
}

std::string TrimmedSymbol(const SymbolField& field) {
  std::string text(field.data(), SymbolFieldLength);
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

SymOp IdentityOp() { return {Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, Vec3f{0, 0, 0}}; }

bool IsCellUsable(const CellConstants& cell) {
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
  const double ca = std::cos(cell[3] * rad), cb = std::cos(cell[4] * rad),
               cg = std::cos(cell[5] * rad);
  const double volumeFactor = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  return volumeFactor > 1e-6;
}

CellGeometry DeriveCellGeometry(const CellConstants& cell) {
  if (IsCellUsable(cell)) return DeriveFrom(cell);
  CellGeometry cube = DeriveFrom({1, 1, 1, 90, 90, 90});
  cube.valid = false;
  return cube;
}

float CellVolume(const CellGeometry& geometry) {
  const auto& m = geometry.metric;
  const float ca = m[3], cb = m[4], cg = m[5];
  return m[0] * m[1] * m[2] * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
}

Crystal::Crystal() : symOps{IdentityOp()}, geometry_(DeriveCellGeometry(cell_)) {}

bool Crystal::SetCell(const CellConstants& cell) {
  cell_ = cell;
  geometry_ = DeriveCellGeometry(cell_);
  return geometry_.valid;
}

}  // namespace zelka
