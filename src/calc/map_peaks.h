/// @file
/// @brief The peak list of the model's grid map.
#pragma once

#include "calc/peak_search.h"
#include "model/atom_list.h"
#include "model/map_model.h"

namespace zelka {

/// FindPeaks on the model's grid map with its cell, operations and atoms.
/// Empty when the model holds no grid map or its cell is not usable.
PeakList FindMapPeaks(const MapModel& model, const AtomList& atoms,
                      const PeakSearchOptions& options = {});

}  // namespace zelka
