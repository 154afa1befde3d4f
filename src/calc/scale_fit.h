/// @file
/// @brief The scale k between observed and calculated amplitudes and the
/// agreement factor R1.
#pragma once

#include <vector>

#include "model/result.h"

namespace zelka {

struct ScaleFit {
  double k = 1;   ///< least squares: |Fo| ~ k |Fc|
  double r1 = 0;  ///< sum | |Fo| - k |Fc| | / sum |Fo|, a fraction
  std::size_t used = 0;  ///< reflections that took part
};

/// k = sum Fo Fc / sum Fc^2 and R1 over the reflections whose entry in `use`
/// is true (all when `use` is empty). Fails when the lengths differ, a value
/// is not finite, or the sums leave k or R1 undefined (no Fc, no Fo).
Result<ScaleFit> FitScale(const std::vector<double>& fObs, const std::vector<double>& fCalc,
                          const std::vector<bool>& use = {});

/// R1 at a given k over the same reflections.
Result<double> AgreementR1(const std::vector<double>& fObs, const std::vector<double>& fCalc,
                           double k, const std::vector<bool>& use = {});

}  // namespace zelka
