/// @file
/// @brief Merging symmetry-equivalent reflections of a list into one entry
/// each, with the Friedel weight of each merged entry.
#pragma once

#include <vector>

#include "model/crystal.h"
#include "model/vec.h"

namespace zelka {

/// A reflection list with one entry per class of equivalents.
struct MergedReflections {
  std::vector<Vec3i> hkl;     ///< the first listed member of each class
  std::vector<float> fobs;    ///< sqrt of the mean F^2 of the members; empty when absent
  std::vector<float> fcalc;   ///< the first member's; empty when absent
  std::vector<float> phases;  ///< the first member's (degrees); empty when absent
  std::vector<float> differenceWeight;  ///< the members' mean; empty when absent
  /// 1 when the class of the Friedel mates is listed as a class of its own or
  /// hkl = 0 0 0, else 2 (the map places only one of each pair of mates).
  std::vector<float> friedelWeight;
  int count() const { return static_cast<int>(hkl.size()); }
};

/// Merges the reflections whose indices are related by the rotation of an
/// operation (h' = h R). The
/// amplitude and phase lists are each either empty or as long as hkl; the
/// calculated amplitudes and phases of equivalents agree after their phase
/// shift, so the first member's stand for the class. Linear in the number of
/// reflections times the number of operations.
MergedReflections MergeEquivalents(const std::vector<SymOp>& ops,
                                   const std::vector<Vec3i>& hkl, const std::vector<float>& fobs,
                                   const std::vector<float>& fcalc,
                                   const std::vector<float>& phases,
                                   const std::vector<float>& differenceWeight = {});

/// Number of classes of equivalents among the indices.
int UniqueReflectionCount(const std::vector<SymOp>& ops, const std::vector<Vec3i>& hkl);

}  // namespace zelka
