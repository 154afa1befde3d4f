#include "calc/scale_fit.h"

#include <cmath>
#include <string>

namespace zelka {

namespace {

Status CheckInputs(const std::vector<double>& fObs, const std::vector<double>& fCalc,
                   const std::vector<bool>& use) {
  if (fObs.size() != fCalc.size() || (!use.empty() && use.size() != fObs.size()))
    return Failure{"observed and calculated amplitudes differ in number (" +
                   std::to_string(fObs.size()) + " and " + std::to_string(fCalc.size()) + ")"};
  for (std::size_t i = 0; i < fObs.size(); ++i)
    if (!std::isfinite(fObs[i]) || !std::isfinite(fCalc[i]))
      return Failure{"reflection " + std::to_string(i + 1) + " has an amplitude that is not a number"};
  return {};
}

}  // namespace

Result<double> AgreementR1(const std::vector<double>& fObs, const std::vector<double>& fCalc,
                           double k, const std::vector<bool>& use) {
  if (Status s = CheckInputs(fObs, fCalc, use); !s) return s.failure();
  double diff = 0, sum = 0;
  for (std::size_t i = 0; i < fObs.size(); ++i) {
    if (!use.empty() && !use[i]) continue;
    diff += std::fabs(std::fabs(fObs[i]) - k * std::fabs(fCalc[i]));
    sum += std::fabs(fObs[i]);
  }
  if (!(sum > 0)) return Failure{"no observed amplitude above zero; R1 is undefined"};
  return diff / sum;
}

Result<ScaleFit> FitScale(const std::vector<double>& fObs, const std::vector<double>& fCalc,
                          const std::vector<bool>& use) {
  if (Status s = CheckInputs(fObs, fCalc, use); !s) return s.failure();
  double oc = 0, cc = 0;
  ScaleFit fit;
  for (std::size_t i = 0; i < fObs.size(); ++i) {
    if (!use.empty() && !use[i]) continue;
    oc += std::fabs(fObs[i]) * std::fabs(fCalc[i]);
    cc += fCalc[i] * fCalc[i];
    ++fit.used;
  }
  if (!(cc > 0)) return Failure{"every calculated amplitude is zero; k is undefined"};
  fit.k = oc / cc;
  Result<double> r1 = AgreementR1(fObs, fCalc, fit.k, use);
  if (!r1) return Failure{r1.reason()};
  fit.r1 = *r1;
  return fit;
}

}  // namespace zelka
