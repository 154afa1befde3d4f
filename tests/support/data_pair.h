/// @file
/// @brief Loading a real structure file and its reflection file as a user
/// would, for tests and benchmarks.
#pragma once

#include <string>

#include "files/cif_loading.h"

namespace zelka {

/// Loads lattice, symmetry and atoms of the first block of `structurePath`,
/// then only the reflections of the first block of `reflectionsPath`.
/// False when either file cannot be read.
inline bool LoadDataPair(const std::string& structurePath, const std::string& reflectionsPath,
                         MapModel& model, AtomList& atoms) {
  auto structure = ReadCifFile(structurePath);
  auto reflections = ReadCifFile(reflectionsPath);
  if (!structure || !reflections) return false;
  structure->ReadBlock();
  LoadChosenData(*structure, model, atoms, true, true, true, false);
  reflections->ReadBlock();
  LoadChosenData(*reflections, model, atoms, false, false, false, true);
  return true;
}

}  // namespace zelka
