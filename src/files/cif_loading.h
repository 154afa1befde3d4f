/// @file
/// @brief Reading a CIF file into a CifReader and copying its chosen groups into the model.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "files/cif_reader.h"
#include "model/atom_list.h"
#include "model/duplicate_sites.h"
#include "model/map_model.h"
#include "model/result.h"

namespace zelka {

/// Reads the whole file (binary; a pipe, "-" for standard input, gzip
/// inflated: ReadInputBytes) into a reader, which finds its blocks. The
/// failure names the file and why: it cannot be read, is empty or too long,
/// or holds no "data_" block. Any length that holds a block is read.
Result<CifReader> ReadCifFile(const std::string& path);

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

/// What a load repaired or assumed, and the atoms it found listed twice: the
/// user is told the warnings and chooses whether to merge the duplicates.
struct LoadReport {
  std::vector<std::string> warnings;      ///< "FILE:LINE: ..." each, in the order met
  std::vector<DuplicateSite> duplicates;  ///< atoms at sites listed before them
};

/// Copies the chosen groups of the reader's block (after ReadBlock) into the
/// model and the atom list. With lattice the model is first replaced by a
/// fresh one with the loaded cell; with atoms the atom list is replaced and
/// searched for atoms at symmetry-equivalent sites. Returns the reader's
/// warnings and one for each such atom (the first 20 named, then a count).
LoadReport LoadChosenData(const CifReader& reader, MapModel& model, AtomList& atoms,
                          DataGroups groups);

/// Merges the report's duplicates into the atoms they repeat (the later atom
/// goes) and says so in its warnings; the duplicates list is emptied.
/// Returns how many atoms were removed.
int MergeReportedDuplicates(AtomList& atoms, LoadReport& report);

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
