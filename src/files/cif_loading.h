/// @file
/// @brief Reading a CIF file into a CifReader and copying its chosen groups into the model.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "files/cif_reader.h"
#include "model/atom_list.h"
#include "model/map_model.h"

namespace zelka {

/// Files shorter than this are not taken as a CIF.
inline constexpr long long MinCifFileLength = 255;

/// Reads the whole file (binary) into a new reader, tabs turned into blanks,
/// and finds its blocks. Null when the file cannot be read, is shorter than
/// 255 bytes or holds no "data_" block.
std::unique_ptr<CifReader> ReadCifFile(const std::string& path);

/// Copies the chosen groups of the reader's block (after ReadBlock) into the
/// model and the atom list. With lattice the model is first replaced by a
/// fresh one and its cell geometry derived from the loaded cell; with atoms
/// the atom list is replaced.
void LoadChosenData(const CifReader& reader, MapModel& model, AtomList& atoms, bool lattice,
                    bool symmetry, bool atomsGroup, bool reflections);

/// The copy itself, into the model and atom list as they are.
void ApplyCifData(MapModel& model, AtomList& atoms, const CifReader& reader, bool lattice,
                  bool symmetry, bool atomsGroup, bool reflections);

/// Releases the grid-map sections and reflection arrays the model owns.
void ReleaseModel(MapModel& model);

/// Drops the reader with its text and arrays; nothing when none is held.
void DiscardReader(std::unique_ptr<CifReader>& reader);

/// Friedel weight of each reflection: 1 when (-h, -k, -l) is also listed or
/// h = k = l = 0, else 2. Linear in the number of reflections.
std::vector<float> FriedelWeights(const std::vector<Vec3i>& hkl);

}  // namespace zelka
