/// @file
/// @brief Loading a structure and its reflections from CIF files into the
/// model: the one loader of the window, the command line and the tests.
#pragma once

#include <string>

#include "model/atom_list.h"
#include "model/map_model.h"
#include "model/result.h"

namespace zelka {

/// Where a structure and its reflections come from.
struct StructureFiles {
  std::string structure;    ///< the structure's CIF
  int block = 0;            ///< its data block, counted from 0
  std::string reflections;  ///< a reflection file whose first block replaces the
                            ///< reflections; empty for none; "auto" for the .fcf
                            ///< of the structure's name beside it
};

/// Loads every group that the block of the structure file holds (it must hold
/// a usable cell), then, when a reflection file is named, only the reflections
/// of its first block. Fails with the reason when a file cannot be read or
/// lacks what is needed; the model may then hold a part of the load. When the
/// reflection file states another cell or other symmetry than the structure,
/// the load goes on and `warning` (when given) receives the text naming both.
Status LoadStructure(const StructureFiles& files, MapModel& model, AtomList& atoms,
                     std::string* warning = nullptr);

}  // namespace zelka
