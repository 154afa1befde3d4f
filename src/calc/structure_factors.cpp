#include "calc/structure_factors.h"
#include "calc/cell_metric.h"

#include <gemmi/it92.hpp>  // for IT92 form factor coefficients

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace zelka {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int MaxIndex = 10000;  // far beyond any measured reflection

/// exp(2 pi i n x) for n = -N ... N, at element n + N.
void PhaseTable(double x, int N, std::vector<double>& re, std::vector<double>& im) {
  re.resize(static_cast<std::size_t>(2 * N + 1));
  im.resize(static_cast<std::size_t>(2 * N + 1));
  for (int n = -N; n <= N; ++n) {
    // Reduce the turn first so that large n keep full precision.
    double turn = n * x;
    turn -= std::floor(turn);
    re[static_cast<std::size_t>(n + N)] = std::cos(2 * Pi * turn);
    im[static_cast<std::size_t>(n + N)] = std::sin(2 * Pi * turn);
  }
}

}  // namespace

double StolSquared(const Mat3d& g, const Vec3i& h) {
  double s = 0;
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) s += h[r] * g[r][k] * h[k];
  return s / 4;
}

std::optional<double> FormFactor(const std::string& element, double stolSquared) {
  const gemmi::El el = gemmi::find_element(element.c_str());
  if (el == gemmi::El::X || !gemmi::IT92<double>::has(el)) return std::nullopt;
  return gemmi::IT92<double>::get(el).calculate_sf(stolSquared);
}

Result<std::vector<std::complex<double>>> CalcStructureFactors(const AtomStructure& structure,
                                                               const std::vector<Vec3i>& hkl,
                                                               const CalcProgress& progress) {
  const std::size_t n = hkl.size();
  int H[3] = {0, 0, 0};
  for (const Vec3i& h : hkl) {
    for (int e = 0; e < 3; ++e) {
      if (std::abs(h[e]) > MaxIndex)
        return Failure{"index " + std::to_string(h[e]) + " is beyond " + std::to_string(MaxIndex)};
      H[e] = std::max(H[e], std::abs(h[e]));
    }
  }
  const Mat3d gStar = ReciprocalMetric(structure.cell);
  std::vector<double> stol2(n);
  for (std::size_t r = 0; r < n; ++r) stol2[r] = StolSquared(gStar, hkl[r]);

  // Form factors per element and reflection, computed once.
  std::map<std::string, std::vector<double>> formFactors;
  for (const StructureSite& site : structure.sites) {
    if (formFactors.count(site.element)) continue;
    std::vector<double> f(n);
    for (std::size_t r = 0; r < n; ++r) {
      const std::optional<double> v = FormFactor(site.element, stol2[r]);
      if (!v) return Failure{"atom " + site.label + ": no form factor for " + site.element};
      f[r] = *v;
    }
    formFactors.emplace(site.element, std::move(f));
  }

  // U* = N U N with N = diag(a*, b*, c*).
  const double rl[3] = {std::sqrt(gStar[0][0]), std::sqrt(gStar[1][1]), std::sqrt(gStar[2][2])};

  // The sum over f0 + f' and, apart, over f'': F = A + i B.
  bool anyImaginary = false;
  for (const auto& [element, f] : structure.dispersion) anyImaginary = anyImaginary || f.imag() != 0;
  std::vector<double> fRe(n, 0.0), fIm(n, 0.0), coef(n);
  std::vector<double> bRe(anyImaginary ? n : 0, 0.0), bIm(anyImaginary ? n : 0, 0.0);
  std::vector<double> tre[3], tim[3];
  std::vector<std::size_t> at[3];
  for (int e = 0; e < 3; ++e) {
    at[e].resize(n);
    for (std::size_t r = 0; r < n; ++r) at[e][r] = static_cast<std::size_t>(hkl[r][e] + H[e]);
  }
  std::size_t sitesDone = 0;
  for (const StructureSite& site : structure.sites) {
    // Checked once a site: a site takes one pass over the reflections per operation.
    if (progress.Cancelled()) return Cancellation();
    progress.Report(static_cast<double>(sitesDone++) / static_cast<double>(structure.sites.size()));
    const std::vector<double>& f = formFactors.at(site.element);
    const double weight = site.occupancy / SiteSymmetryOrder(structure, site.position);
    std::complex<double> anomalous = 0;
    if (const auto it = structure.dispersion.find(site.element); it != structure.dispersion.end())
      anomalous = it->second;
    const double fPrime = anomalous.real();
    // f'' scatters a quarter turn ahead of f0 + f', on the same positions.
    const bool imaginary = anomalous.imag() != 0;
    Mat3d uStar{};
    if (site.anisotropic) {
      const auto& u = site.uAniso;
      const double U[3][3] = {{u[0], u[3], u[4]}, {u[3], u[1], u[5]}, {u[4], u[5], u[2]}};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) uStar[i][j] = U[i][j] * rl[i] * rl[j];
    } else {
      const double b = 8 * Pi * Pi * site.uIso;
      for (std::size_t r = 0; r < n; ++r) coef[r] = weight * std::exp(-b * stol2[r]);
    }
    for (const SymmetryOperation& op : structure.operations) {
      Vec3d x;
      for (int r = 0; r < 3; ++r) {
        x[r] = op.translation[r];
        for (int k = 0; k < 3; ++k) x[r] += op.rotation[r][k] * site.position[k];
      }
      for (int e = 0; e < 3; ++e) PhaseTable(x[e], H[e], tre[e], tim[e]);
      if (site.anisotropic) {
        // The image's tensor R U* R^T as a quadratic form in h, times 2 pi^2.
        double beta[3][3];
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k)
              for (int l = 0; l < 3; ++l) s += op.rotation[i][k] * uStar[k][l] * op.rotation[j][l];
            beta[i][j] = 2 * Pi * Pi * s;
          }
        for (std::size_t r = 0; r < n; ++r) {
          const double h0 = hkl[r][0], h1 = hkl[r][1], h2 = hkl[r][2];
          const double q = beta[0][0] * h0 * h0 + beta[1][1] * h1 * h1 + beta[2][2] * h2 * h2 +
                           2 * (beta[0][1] * h0 * h1 + beta[0][2] * h0 * h2 + beta[1][2] * h1 * h2);
          coef[r] = weight * std::exp(-q);
        }
      }
      const double* xr = tre[0].data();
      const double* xi = tim[0].data();
      const double* yr = tre[1].data();
      const double* yi = tim[1].data();
      const double* zr = tre[2].data();
      const double* zi = tim[2].data();
      for (std::size_t r = 0; r < n; ++r) {
        const std::size_t i = at[0][r], j = at[1][r], k = at[2][r];
        const double pr = xr[i] * yr[j] - xi[i] * yi[j];
        const double pi = xr[i] * yi[j] + xi[i] * yr[j];
        const double c = coef[r] * (f[r] + fPrime);
        const double re = pr * zr[k] - pi * zi[k], im = pr * zi[k] + pi * zr[k];
        fRe[r] += c * re;
        fIm[r] += c * im;
        if (imaginary) {
          bRe[r] += coef[r] * anomalous.imag() * re;
          bIm[r] += coef[r] * anomalous.imag() * im;
        }
      }
    }
  }
  std::vector<std::complex<double>> out(n);
  for (std::size_t r = 0; r < n; ++r) out[r] = {fRe[r], fIm[r]};
  if (anyImaginary)
    for (std::size_t r = 0; r < n; ++r) out[r] += std::complex<double>(-bIm[r], bRe[r]);
  return out;
}

}  // namespace zelka
