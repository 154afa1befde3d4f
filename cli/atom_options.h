/// @file
/// @brief Maps from the model's atoms for every command that makes a map:
/// --from-atoms and --resolution, and phases from the atoms for Fobs without
/// phases.
#pragma once

#include <optional>
#include <string>

#include "calc/scale_fit.h"
#include "model/atom_list.h"
#include "model/map_model.h"
#include "option_table.h"
#include "structure_loading.h"

namespace zelka {

struct AtomMapOptions {
  bool fromAtoms = false;  ///< --from-atoms
  double resolution = 0;   ///< --resolution D; 0: the loaded reflections', else 0.8 A
};

/// --from-atoms and --resolution D of a command's arguments; a failure is a
/// usage error naming the option.
Result<AtomMapOptions> ReadAtomMapOptions(const ParsedArgs& args);

/// After loading: with --from-atoms, the unique reflections to the resolution
/// with Fcalc and phases from the atoms; without it, when the reflections
/// have Fobs but no phases and there are atoms (and no Patterson map is
/// asked for), phases from the atoms and the fit (k of Fobs ~ k Fcalc, R1),
/// which is returned. Fails with the reason when the calculation cannot be made.
Result<std::optional<ScaleFit>> PrepareAtomReflections(const AtomMapOptions& options,
                                                        const MapOptions& map, MapModel& model,
                                                        const AtomList& atoms);

}  // namespace zelka
