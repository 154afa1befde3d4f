#include "calc/refinement_statistics.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "calc/cell_metric.h"
#include "calc/index_key.h"
#include "calc/structure_factors.h"

namespace zelka {

namespace {

constexpr double DegPerRad = 57.29577951308232;

using Key = IndexKey;
using KeyHash = IndexKeyHash;

// One index that adds to an observation, with its twin component (1 = main).
struct Contribution {
  Vec3i hkl;
  int component;
};

std::string IndexText(const Vec3i& h) {
  return std::to_string(h[0]) + " " + std::to_string(h[1]) + " " + std::to_string(h[2]);
}

Status CheckObservations(const IntensityObservations& obs) {
  const std::size_t n = obs.hkl.size();
  if (obs.intensity.size() != n || obs.sigma.size() != n ||
      (!obs.component.empty() && obs.component.size() != n))
    return Failure{"the observed intensities, sigmas and indices differ in number"};
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(obs.intensity[i]) || !std::isfinite(obs.sigma[i]))
      return Failure{"reflection " + IndexText(obs.hkl[i]) + " has an intensity or sigma that is not a number"};
  }
  return {};
}

// Fractions of the twin components, the main one (index 0) taking the rest.
Result<std::vector<double>> TwinFractions(const RefinementDetails& details, int components) {
  std::vector<double> k(static_cast<std::size_t>(components), 0.0);
  double rest = 1;
  for (int m = 1; m < components; ++m) {
    if (static_cast<std::size_t>(m - 1) >= details.twins.size())
      return Failure{"twin component " + std::to_string(m + 1) + " has no fraction (BASF)"};
    const double f = details.twins[static_cast<std::size_t>(m - 1)].fraction;
    if (!std::isfinite(f) || f < 0 || f > 1)
      return Failure{"the fraction of twin component " + std::to_string(m + 1) +
                     " is outside 0..1"};
    k[static_cast<std::size_t>(m)] = f;
    rest -= f;
  }
  if (rest < -1e-9) return Failure{"the twin fractions add up to more than 1"};
  k[0] = std::max(rest, 0.0);
  return k;
}

// sin(2 theta) of a reflection at the wavelength, from its sin(theta)/lambda squared.
double SinTwoTheta(double stolSquared, double wavelength) {
  const double s = std::min(1.0, wavelength * std::sqrt(stolSquared));
  return 2 * s * std::sqrt(std::max(0.0, 1 - s * s));
}

}  // namespace

Result<ModelComparison> CompareWithModel(const AtomStructure& structure,
                                         const RefinementDetails& details,
                                         const IntensityObservations& observations,
                                         const CalcProgress& progress) {
  if (Status s = CheckObservations(observations); !s) return s.failure();
  const std::size_t rows = observations.hkl.size();
  const bool perRow = !observations.component.empty();

  // The indices each observation draws on, and where its list starts.
  std::vector<Contribution> contributions;
  std::vector<std::size_t> start;     // one past the last: start[o + 1]
  std::vector<std::size_t> lastRow;   // the row holding the observation's intensity
  int components = 1;
  start.push_back(0);
  if (perRow) {
    std::size_t r = 0;
    while (r < rows) {
      const std::size_t first = r;
      while (r < rows && observations.component[r] < 0) ++r;
      if (r == rows)
        return Failure{"the twin data end with rows of negative component after reflection " +
                       IndexText(observations.hkl[first]) + " without the row they add to"};
      for (std::size_t q = first; q <= r; ++q) {
        const int c = std::abs(observations.component[q]);
        if (c == 0 || c > 99)
          return Failure{"reflection " + IndexText(observations.hkl[q]) +
                         " has the twin component " + std::to_string(observations.component[q])};
        components = std::max(components, c);
        contributions.push_back({observations.hkl[q], c});
      }
      lastRow.push_back(r);
      start.push_back(contributions.size());
      ++r;
    }
  } else {
    components = 1 + static_cast<int>(details.twins.size());
    for (std::size_t r = 0; r < rows; ++r) {
      const Vec3i& h = observations.hkl[r];
      contributions.push_back({h, 1});
      for (std::size_t m = 0; m < details.twins.size(); ++m) {
        const auto& M = details.twins[m].matrix;
        Vec3i t;
        for (int i = 0; i < 3; ++i) t[i] = M[i][0] * h[0] + M[i][1] * h[1] + M[i][2] * h[2];
        contributions.push_back({t, static_cast<int>(m) + 2});
      }
      lastRow.push_back(r);
      start.push_back(contributions.size());
    }
  }
  Result<std::vector<double>> fractions = TwinFractions(details, components);
  if (!fractions) return fractions.failure();

  // Fc of every distinct index once.
  std::unordered_map<Key, std::size_t, KeyHash> indexOf;
  std::vector<Vec3i> distinct;
  std::vector<std::size_t> slot(contributions.size());
  for (std::size_t c = 0; c < contributions.size(); ++c) {
    const Vec3i& h = contributions[c].hkl;
    const auto [it, added] = indexOf.emplace(Key{h[0], h[1], h[2]}, distinct.size());
    if (added) distinct.push_back(h);
    slot[c] = it->second;
  }
  Result<std::vector<std::complex<double>>> F = CalcStructureFactors(structure, distinct, progress);
  if (!F) return F.failure();
  // Fc without f'' for the real density of the residual map.
  std::vector<std::complex<double>> withoutFpp;
  bool anyFpp = false;
  for (const auto& [element, f] : structure.dispersion) anyFpp = anyFpp || f.imag() != 0;
  if (anyFpp) {
    AtomStructure realPart = structure;
    for (auto& [element, f] : realPart.dispersion) f = {f.real(), 0.0};
    Result<std::vector<std::complex<double>>> FR = CalcStructureFactors(realPart, distinct, progress);
    if (!FR) return FR.failure();
    withoutFpp = std::move(*FR);
  }

  const std::size_t n = lastRow.size();
  ModelComparison out;
  out.twinComponents = components;
  out.hkl.resize(n);
  out.fo2.resize(n);
  out.sigma.resize(n);
  out.fc2.resize(n);
  out.fcMain.assign(n, 0.0);
  if (anyFpp) out.fcMainWithoutFpp.assign(n, 0.0);
  out.fo2PerMain.assign(n, 0.0);
  std::vector<double> twinSum(n), mainSquared(n), extinction(n, 1.0);
  const Mat3d gStar = ReciprocalMetric(structure.cell);
  const bool useExtinction = details.extinction && details.wavelength &&
                             std::isfinite(*details.extinction) && *details.extinction != 0 &&
                             std::isfinite(*details.wavelength) && *details.wavelength > 0;
  out.extinctionApplied = useExtinction;
  for (std::size_t o = 0; o < n; ++o) {
    const std::size_t r = lastRow[o];
    out.fo2[o] = observations.intensity[r];
    out.sigma[o] = observations.sigma[r];
    out.hkl[o] = observations.hkl[r];
    double sum = 0;
    bool hasMain = false;
    for (std::size_t c = start[o]; c < start[o + 1]; ++c) {
      const std::complex<double> f = (*F)[slot[c]];
      const int m = contributions[c].component;
      sum += (*fractions)[static_cast<std::size_t>(m - 1)] * std::norm(f);
      if (m == 1 && !hasMain) {
        hasMain = true;
        out.hkl[o] = contributions[c].hkl;
        out.fcMain[o] = f;
        if (anyFpp) out.fcMainWithoutFpp[o] = withoutFpp[slot[c]];
        mainSquared[o] = std::norm(f);
      }
    }
    twinSum[o] = sum;
    if (useExtinction) {
      const double lambda = *details.wavelength;
      const double sin2t = SinTwoTheta(StolSquared(gStar, out.hkl[o]), lambda);
      if (sin2t > 0) {
        const double eps = 0.001 * *details.extinction * sum * lambda * lambda * lambda / sin2t;
        // A negative x beyond the model's range would make the factor complex.
        extinction[o] = 1 + eps > 0 ? 1 / std::sqrt(1 + eps) : 1.0;
      }
    }
  }

  // The scale: the refinement's, else least squares |Fo| ~ k |Fc|.
  if (details.scale && std::isfinite(*details.scale) && *details.scale > 0) {
    out.scale = *details.scale;
    out.scaleFromDetails = true;
  } else {
    double oc = 0, cc = 0;
    for (std::size_t o = 0; o < n; ++o) {
      const double fc = std::sqrt(twinSum[o] * extinction[o]);
      oc += std::sqrt(std::max(out.fo2[o], 0.0)) * fc;
      cc += fc * fc;
    }
    if (!(cc > 0) || !(oc > 0))
      return Failure{"no observed or calculated amplitude is above zero; the scale is undefined"};
    out.scale = oc / cc;
  }
  const double s2 = out.scale * out.scale;
  for (std::size_t o = 0; o < n; ++o) {
    out.fc2[o] = s2 * extinction[o] * twinSum[o];
    if (mainSquared[o] > 0) out.fo2PerMain[o] = out.fc2[o] / mainSquared[o];
  }
  return out;
}

Result<RefinementStatistics> StatisticsOf(const ModelComparison& c, const RefinementDetails& details) {
  RefinementStatistics st;
  st.scale = c.scale;
  st.scaleFromDetails = c.scaleFromDetails;
  double a = 0, b = 0;
  if (details.weight) {
    a = (*details.weight)[0];
    b = (*details.weight)[1];
  }
  double diff = 0, sum = 0, diffGt = 0, sumGt = 0, wDiff = 0, wSum = 0;
  const double s2 = c.scale * c.scale > 0 && std::isfinite(c.scale) ? c.scale * c.scale : 1.0;
  bool weightsOk = std::isfinite(a) && std::isfinite(b);
  for (std::size_t o = 0; o < c.fo2.size(); ++o) {
    const double fo = std::sqrt(std::max(c.fo2[o], 0.0));
    const double fc = std::sqrt(std::max(c.fc2[o], 0.0));
    diff += std::fabs(fo - fc);
    sum += fo;
    ++st.n;
    if (c.fo2[o] > 2 * c.sigma[o]) {
      diffGt += std::fabs(fo - fc);
      sumGt += fo;
      ++st.nGt;
    }
    // The weights act on the absolute scale, where the refinement's a and b
    // were fitted: Fo^2, Fc^2 and sigma divided by the scale squared.
    const double fo2 = c.fo2[o] / s2, fc2 = c.fc2[o] / s2, sigma = c.sigma[o] / s2;
    const double p = (std::max(fo2, 0.0) + 2 * fc2) / 3;
    const double variance = sigma * sigma + (a * p) * (a * p) + b * p;
    if (!(variance > 0) || !std::isfinite(variance)) {
      weightsOk = false;
      continue;
    }
    const double w = 1 / variance;
    wDiff += w * (fo2 - fc2) * (fo2 - fc2);
    wSum += w * fo2 * fo2;
  }
  if (!(sum > 0)) return Failure{"no observed amplitude is above zero; R1 is undefined"};
  st.r1 = diff / sum;
  if (sumGt > 0) st.r1Gt = diffGt / sumGt;
  if (weightsOk && wSum > 0) st.wr2 = std::sqrt(wDiff / wSum);
  return st;
}

Reflections ResidualCoefficients(const ModelComparison& c) {
  Reflections out;
  const bool withoutFpp = c.fcMainWithoutFpp.size() == c.fo2.size();
  for (std::size_t o = 0; o < c.fo2.size(); ++o) {
    if (!(c.fo2PerMain[o] > 0)) continue;
    const std::complex<double> fc = withoutFpp ? c.fcMainWithoutFpp[o] : c.fcMain[o];
    // Observed F^2 and its sigma on the absolute scale, scaled by the model's
    // ratio of |Fc|^2 without and with f''.
    double ratio = 1 / c.fo2PerMain[o];
    const double fullSquared = std::norm(c.fcMain[o]);
    if (withoutFpp && fullSquared > 0) ratio *= std::norm(fc) / fullSquared;
    const double fo2 = c.fo2[o] * ratio, sigma2 = c.sigma[o] * ratio;
    const double fo = std::sqrt(std::max(fo2, 0.0)), fcAbs = std::abs(fc);
    double weight = 0;
    if (fo > 0) {
      const double sigmaF = sigma2 / (2 * fo);
      const double denominator = fcAbs * fcAbs + sigmaF * sigmaF;
      weight = denominator > 0 ? fcAbs * fcAbs / denominator : 1.0;
    }
    out.hkl.push_back(c.hkl[o]);
    out.fobs.push_back(static_cast<float>(fo));
    out.fcalc.push_back(static_cast<float>(fcAbs));
    out.phases.push_back(static_cast<float>(std::arg(fc) * DegPerRad));
    out.differenceWeight.push_back(static_cast<float>(weight));
  }
  return out;
}

}  // namespace zelka
