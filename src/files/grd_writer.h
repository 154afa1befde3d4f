/// @file
/// @brief The GRD text format of a grid map, written at half resolution.
#pragma once

#include <ostream>
#include <string>

#include "model/crystal.h"
#include "model/grid_map.h"
#include "model/result.h"

namespace zelka {

/// Writes the grid map of the cell as GRD text (CR LF line ends): a "Grid MAP"
/// line, the cell, the halved grid dimensions and then the value of every
/// second grid point, one per line, with the index along a running slowest and
/// the one along c fastest. Returns false when the grid holds no map or
/// a write fails.
bool WriteGrd(const GridMap& grid, const CellConstants& cell, std::ostream& out);

/// Writes the GRD file to fileName; an existing file is replaced only when the
/// whole map was written. Fails with the reason, naming the file.
Status WriteGrdFile(const GridMap& grid, const CellConstants& cell, const std::string& fileName);

}  // namespace zelka
