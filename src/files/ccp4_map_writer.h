/// @file
/// @brief The CCP4/MRC format of a grid map: the whole cell at full resolution.
#pragma once

#include <array>
#include <ostream>
#include <string>

#include "model/periodic_grid.h"
#include "model/result.h"

namespace gemmi {
struct SpaceGroup;
}

namespace zelka {

/// What a CCP4 map file holds.
struct Ccp4MapContent {
  PeriodicGrid grid;             ///< the values over one cell
  std::array<float, 6> cell{};   ///< a, b, c (Angstrom); alpha, beta, gamma (degrees)
  /// The space group recorded in the header with its operations; null for
  /// P 1 (a minimum function has no symmetry of its own).
  const gemmi::SpaceGroup* spaceGroup = nullptr;
};

/// The space group of a structure for the map header, from its H-M text or,
/// when that is not understood, its Hall text (with or without a leading
/// "Hall"); null when neither names a group.
const gemmi::SpaceGroup* SpaceGroupForMap(const std::string& hmText, const std::string& hallText);

/// Writes the map as a CCP4/MRC file: mode 2 (32-bit floats, this machine's
/// byte order with its stamp), columns along a, rows along b, sections along c,
/// start 0 and origin 0, the cell and grid sampling, the space group and its
/// operations, and the minimum, maximum, mean and rms deviation of the values.
/// Returns false when the grid is empty or a write fails.
bool WriteCcp4Map(const Ccp4MapContent& map, std::ostream& out);

/// Writes the CCP4 file to `path`; an existing file is replaced only when the
/// whole map was written, and no partial file is left on failure.
Status WriteCcp4MapFile(const Ccp4MapContent& map, const std::string& path);

}  // namespace zelka
