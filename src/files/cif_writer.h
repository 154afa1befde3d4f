/// @file
/// @brief Writing the cell, the space-group symbols and the atoms as a CIF.
#pragma once

#include <ostream>
#include <string>

#include "model/atom_list.h"
#include "model/map_model.h"
#include "model/result.h"

namespace zelka {

/// Writes a CIF (LF line ends) with the model's block name, cell, space-group
/// number and symbols (current and older tag names side by side), the
/// operations, the atom loop and, when an atom is anisotropic, the loop of U
/// terms. What is not known is written "?": a U the file did not give, a
/// symbol or number of a setting the tables do not list. The CIF reader reads
/// it back. Returns false when a write fails.
bool WriteCifText(const MapModel& model, const AtomList& atoms, std::ostream& out);

/// Writes the CIF to fileName; an existing file is replaced only when the whole
/// file was written. Fails with the reason, naming the file.
Status WriteCif(const MapModel& model, const AtomList& atoms, const std::string& fileName);

}  // namespace zelka
