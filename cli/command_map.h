/// @file
/// @brief The grid map of the commands that make one (map, peaks, psd): the
/// files loaded, observed data phased from the atoms when needed, the map
/// calculated.
#pragma once

#include <optional>

#include "atom_options.h"
#include "calc/scale_fit.h"
#include "model/atom_list.h"
#include "model/map_model.h"
#include "model/result.h"
#include "structure_loading.h"

namespace zelka {

/// LoadCommandFiles, PrepareAtomReflections and CalculateMap as the options
/// ask; the fit of the phases from the atoms when there was one. The failure
/// is the first step's reason.
Result<std::optional<ScaleFit>> MakeCommandMap(const MapOptions& map, const AtomMapOptions& fromAtoms,
                                               MapModel& model, AtomList& atoms);

}  // namespace zelka
