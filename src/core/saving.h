/// @file
/// @brief Saving what the session holds: the atoms, the structure as CIF and
/// the grid map as GRD or CCP4. Every file is replaced only once written whole.
#pragma once

#include <ostream>
#include <string>

#include "core/session.h"
#include "model/result.h"

namespace zelka {

/// The atom file; on success the atom list counts as saved.
Status SaveAtoms(Session& session, const std::string& path);

/// The structure (cell, symmetry, atoms) as CIF; on success the atom list
/// counts as saved.
Status SaveCif(Session& session, const std::string& path);

enum class MapFormat { Ccp4, Grd };

/// The format a map file's name asks for: GRD for a name ending in .grd (any
/// case), else CCP4.
MapFormat MapFormatOfName(const std::string& path);

/// The bytes SaveMap writes, onto a stream of the caller's (standard output
/// for the command line); false when the model holds no map or the stream
/// fails.
bool WriteMapTo(const MapModel& model, MapFormat format, std::ostream& out);

/// Writes the grid map of the model: CCP4 with every grid point (the space
/// group of the structure, P 1 for Patterson maps and minimum functions), or
/// GRD with every second point. Fails, naming the file, without a map.
Status SaveMap(const MapModel& model, const std::string& path, MapFormat format);

}  // namespace zelka
