/// @file
/// @brief The atom file: labels, positions, B values and anisotropic coefficients.
#pragma once

#include <array>
#include <ostream>
#include <string>

#include "model/atom_list.h"
#include "model/map_model.h"
#include "model/result.h"

namespace zelka {

/// The anisotropic coefficients beta11, beta22, beta33, beta12, beta13, beta23
/// (2 pi^2 a*_i a*_j U_ij) of the U terms in the given cell, in 32-bit floats.
std::array<float, 6> AnisotropicBetas(const std::array<float, 6>& uAniso,
                                      const std::array<float, 6>& cell);

/// Writes the atom file text (CR LF line ends) for the atoms with the model's
/// block name, space-group symbol and cell. Returns false when a write fails,
/// or when an anisotropic atom needs coefficients from a cell without volume.
bool WriteAtoms(const AtomList& atoms, const MapModel& model, std::ostream& out);

/// Writes the atom file to fileName; an existing file is replaced only when the
/// whole file was written. Fails with the reason, naming the file.
Status WriteAtomFile(const AtomList& atoms, const MapModel& model, const std::string& fileName);

}  // namespace zelka
