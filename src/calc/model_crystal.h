/// @file
/// @brief The model's cell, operations and atom sites in the forms the
/// geometry and peak calculations take.
#pragma once

#include <vector>

#include "calc/lattice.h"
#include "calc/peak_search.h"
#include "model/atom_list.h"
#include "model/map_model.h"

namespace zelka {

/// The lattice of the model's cell (which must be usable: cellIsValid()).
Lattice LatticeOf(const MapModel& model);
/// The model's operations, the identity first.
const std::vector<SymOp>& SymOpsOf(const MapModel& model);
/// Label and position of every site in list order.
std::vector<SiteRef> SitesOf(const AtomList& atoms);
/// Index of the site labelled `label` (exact first, then ignoring case); -1 if none.
int FindSite(const AtomList& atoms, const std::string& label);

}  // namespace zelka
