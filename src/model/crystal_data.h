/// @file
/// @brief The crystal part of the model: block name, space group, cell, reflections.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/vec.h"

/// Largest number of general positions of any space group (F m -3 m).
inline constexpr int MaxSymOps = 192;
/// Length of the space-group symbol fields (without the terminator).
inline constexpr int SymbolFieldLength = 20;

using SymbolField = std::array<char, SymbolFieldLength + 1>;

/// A symbol field of 20 blanks and a terminator.
SymbolField BlankSymbolField();
/// The field's text without trailing blanks.
std::string TrimmedSymbol(const SymbolField& field);

struct CrystalData {
  std::string dataName;  ///< characters after "data_", at most 25
  SymbolField spaceGroupHM = BlankSymbolField();
  SymbolField spaceGroupHall = BlankSymbolField();
  int symCount = 1;
  std::array<Mat3f, MaxSymOps> symRotations{};     ///< whole numbers -1, 0, 1
  std::array<Vec3f, MaxSymOps> symTranslations{};  ///< multiples of 1/12 in [0, 1)
  unsigned char hasHMSymbol = 0;
  std::array<float, 6> cell{1, 1, 1, 90, 90, 90};  ///< a, b, c (Angstrom); alpha, beta, gamma (degrees)

  int reflectionCount = 0;
  std::vector<Vec3i> reflectionHkl;  ///< empty when absent
  std::vector<float> fObs;           ///< amplitudes as read; empty when absent
  std::vector<float> fCalc;          ///< amplitudes as read; empty when absent
  std::vector<float> phases;         ///< degrees, as read; empty when absent

  CrystalData();

  bool HasFObs() const { return reflectionCount > 0 && !fObs.empty(); }
  bool HasFCalc() const { return reflectionCount > 0 && !fCalc.empty(); }
  bool HasPhases() const { return reflectionCount > 0 && !phases.empty(); }
  /// Reflections can be used for a map: indices and at least one amplitude.
  bool HasUsableReflections() const {
    return reflectionCount > 0 && !reflectionHkl.empty() && (!fObs.empty() || !fCalc.empty());
  }
};
