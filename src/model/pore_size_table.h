/// @file
/// @brief PoreSizeTable: the pore-size distribution a run finds.
#pragma once

#include <array>

namespace zelka {

/// Size classes of the histogram; classes 51 ... 59 stay empty.
inline constexpr int PoreSizeClasses = 60;

/// The table a pore-size run gives: per size class the diameter and the share
/// of the empty volume, and the porosity.
struct PoreSizeTable {
  std::array<double, PoreSizeClasses> diameter{};       ///< Angstrom
  std::array<double, PoreSizeClasses> volumePercent{};  ///< of the empty grid points
  double porosity = 0;                                  ///< percent of all grid points
};

}  // namespace zelka
