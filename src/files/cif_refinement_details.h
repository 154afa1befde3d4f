/// @file
/// @brief What a CIF block states of the refinement beyond the atoms: the
/// wavelength and the anomalous-dispersion terms of its atom types.
#pragma once

#include <optional>
#include <string_view>

#include "model/refinement_details.h"

namespace zelka {

/// The wavelength (`_diffrn_radiation_wavelength`) and the f', f'' of each
/// atom type (`_atom_type_symbol` with `_atom_type_scat_dispersion_real` and
/// `_imag`) of block `block` (counted from 0) of a CIF text; the other parts
/// stay empty. A value that is absent, '?', '.', not a number or not finite
/// (a wavelength also when not positive) is left out: the structure factors
/// then fall back to the theoretical values or to none. The text is only
/// scanned for these items; the CIF reader reports what is wrong with it.
RefinementDetails ReadCifRefinementDetails(std::string_view text, int block);

}  // namespace zelka
