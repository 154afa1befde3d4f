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

/// The groups of a data block that a load copies into the model.
struct DataGroups {
  bool lattice = false;      ///< the cell; replaces the whole model first
  bool symmetry = false;     ///< operations and space-group symbols
  bool atoms = false;        ///< the atom list
  bool reflections = false;  ///< indices, amplitudes and phases

  static constexpr DataGroups Structure() { return {true, true, true, false}; }
  static constexpr DataGroups ReflectionsOnly() { return {false, false, false, true}; }
  bool any() const { return lattice || symmetry || atoms || reflections; }
};

/// The groups the reader's current block holds (after ReadBlock).
DataGroups GroupsIn(const CifReader& reader);

/// Copies the chosen groups of the reader's block (after ReadBlock) into the
/// model and the atom list. With lattice the model is first replaced by a
/// fresh one with the loaded cell; with atoms the atom list is replaced.
void LoadChosenData(const CifReader& reader, MapModel& model, AtomList& atoms, DataGroups groups);

/// The copy of the chosen groups into the model and atom list as they are
/// (LoadChosenData first replaces the model for a lattice).
void ApplyCifData(MapModel& model, AtomList& atoms, const CifReader& reader,
                  const DataGroups& groups);

/// Releases the grid-map sections and reflection arrays the model owns.
void ReleaseModel(MapModel& model);

/// Drops the reader with its text and arrays; nothing when none is held.
void DiscardReader(std::unique_ptr<CifReader>& reader);

/// Friedel weight of each reflection: 1 when (-h, -k, -l) is also listed or
/// h = k = l = 0, else 2. Linear in the number of reflections.
std::vector<float> FriedelWeights(const std::vector<Vec3i>& hkl);

}  // namespace zelka
