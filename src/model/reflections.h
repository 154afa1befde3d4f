/// @file
/// @brief Reflections: the indices, amplitudes and phases of one reflection list.
#pragma once

#include <vector>

#include "model/vec.h"

namespace zelka {

/// One list of reflections; the amplitude and phase lists are empty when the
/// file has none, else as long as hkl.
struct Reflections {
  std::vector<Vec3i> hkl;
  std::vector<float> fobs;    ///< carries the Friedel weight
  std::vector<float> fcalc;   ///< carries the Friedel weight
  std::vector<float> phases;  ///< degrees, as read
  /// Weight of each Fobs - Fcalc term of a difference map; empty: all 1.
  std::vector<float> differenceWeight;
  /// Fobs is already on the scale of Fcalc (a refinement's own listing), so
  /// that Fobs ~ k Fcalc holds with k = 1.
  bool onAbsoluteScale = false;

  int count() const { return static_cast<int>(hkl.size()); }
  bool empty() const { return hkl.empty(); }
  bool HasFobs() const { return !hkl.empty() && !fobs.empty(); }
  bool HasFcalc() const { return !hkl.empty() && !fcalc.empty(); }
  bool HasPhases() const { return !hkl.empty() && !phases.empty(); }
  /// Reflections can be used for a map: indices and at least one amplitude.
  bool HasUsableReflections() const { return !hkl.empty() && (!fobs.empty() || !fcalc.empty()); }
  /// Drops every list and gives its memory back.
  void Release() {
    std::vector<Vec3i>().swap(hkl);
    std::vector<float>().swap(fobs);
    std::vector<float>().swap(fcalc);
    std::vector<float>().swap(phases);
    std::vector<float>().swap(differenceWeight);
    onAbsoluteScale = false;
  }
};

}  // namespace zelka
