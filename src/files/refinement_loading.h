/// @file
/// @brief Loading a refinement's own files into the model: its instructions
/// (.res/.ins), its reflection file (.hkl) and the same texts embedded in a
/// CIF block.
#pragma once

#include <string>
#include <vector>

#include "model/atom_list.h"
#include "model/map_model.h"
#include "model/result.h"

namespace zelka {

/// Replaces the model by the structure of an instruction file: cell,
/// operations, atoms and the refinement's details. Fails with the reader's
/// reason; `warnings` receives what the reader let pass.
Status LoadShelxStructure(const std::string& path, MapModel& model, AtomList& atoms,
                          std::vector<std::string>& warnings);

/// Reads a reflection file of rows h k l Fo^2 sigma (as the instructions'
/// HKLF says, else HKLF 4) into model.intensities, dropping the reflections
/// and intensities held before.
Status LoadShelxIntensities(const std::string& path, MapModel& model,
                            std::vector<std::string>& warnings);

/// True when the text reads as a CIF (its first word starts with "data_",
/// "loop_", "global_", '_' or '#') rather than rows of numbers.
bool LooksLikeCif(const std::string& path);

/// Reads the wavelength and dispersion terms the CIF block states
/// (ReadCifRefinementDetails) into model.refinement, then what it carries
/// embedded: the instructions into
/// model.refinement (dispersion read before is kept when they give none),
/// the reflection file into model.intensities, and, when the block has
/// neither its own reflections nor an embedded reflection file, the FCF
/// listing into model.reflections. A text that cannot be read is skipped
/// with a warning naming the CIF and line; the rest is still read.
void LoadEmbeddedRefinementData(const std::string& path, const std::string& blockName,
                                int block, MapModel& model, std::vector<std::string>& warnings);

}  // namespace zelka
