/// @file
/// @brief Maps from the model's atoms for map, section and psd: --from-atoms
/// and --resolution, and phases from the atoms for Fobs without phases.
#pragma once

#include <string>

#include "model/atom_list.h"
#include "model/map_model.h"
#include "structure_loading.h"

namespace zelka {

extern const char* const AtomMapOptionsUsage;

struct AtomMapOptions {
  bool fromAtoms = false;  ///< --from-atoms
  double resolution = 0;   ///< --resolution D; 0: the loaded reflections', else 0.8 A
  bool kGiven = false;     ///< --k was given: it is kept over the fitted one
};

/// Call before ParseMapOption: takes --from-atoms and --resolution D; notes
/// --k and leaves it to ParseMapOption.
OptionParse ParseAtomMapOption(const Args& args, std::size_t& i, AtomMapOptions& options,
                               std::string& error);

/// After loading: with --from-atoms, the unique reflections to the resolution
/// with Fcalc and phases from the atoms; without it, when the reflections
/// have Fobs but no phases and there are atoms, phases from the atoms, the
/// fitted k (the difference map's factor becomes 1 / k unless --k was given)
/// and the lines "k: ..." and "R1: ..." in `report`. False with a message
/// when the calculation cannot be made.
bool PrepareAtomReflections(const AtomMapOptions& options, MapOptions& map, MapModel& model,
                            const AtomList& atoms, std::string& error, std::string& report);

}  // namespace zelka
