/// @file
/// @brief Opening a structure file, choosing its block and what to load, and
/// loading reflections from a second file: the one loader of the window, the
/// command line and the tests.
#pragma once

#include <string>
#include <vector>

#include "core/session.h"
#include "files/cif_loading.h"
#include "files/reflection_consistency.h"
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
  bool mergeDuplicates = false;  ///< atoms listed twice are merged into the first
};

/// Reads block `block` of the reader's file (counted from 0). Fails, naming
/// the file, when there is no such block, or (with file and line) when the
/// reader refuses it.
Status ChooseBlock(CifReader& reader, int block, const std::string& path);

/// Loads the chosen groups of the reader's block (after ChooseBlock) into the
/// session: a lattice forgets the map description, atoms or reflections the
/// figures of the last runs; the unique reflections are counted again.
/// Returns what the reader repaired or assumed and the atoms listed twice.
LoadReport LoadChosenGroups(Session& session, const CifReader& reader, const DataGroups& chosen);

/// What a structure's CIF block embeds of its refinement (instructions,
/// reflection rows, listing; LoadEmbeddedRefinementData) into the session,
/// after its groups were loaded; then the observed intensities (embedded, or
/// of a .hkl loaded before) merged into the reflections the maps use, and
/// the unique reflections counted again. `path` is a CIF when `blockName` is
/// given, else nothing is read. What could not be used goes into `warnings`.
void CompleteRefinementData(Session& session, const std::string& path,
                            const std::string& blockName, int block,
                            std::vector<std::string>& warnings);

/// What loading a second file's reflections found besides them.
struct ReflectionsLoaded {
  /// What the reader repaired or assumed in the file.
  std::vector<std::string> warnings;
  /// Names a cell or symmetry operations of the file that differ from those
  /// stated for the structure; empty when they agree or the file states none.
  std::string differs;
};

/// Reads the first block of `path` and loads only its reflections into the
/// model (the atoms and the structure stay), or the intensity rows of a .hkl
/// file (unmerged, in model.intensities). `stated` is what the structure
/// states, named `structureName` in the warning. Fails, naming the file, when
/// it cannot be read or its first block holds no reflections; the model is
/// then unchanged.
Result<ReflectionsLoaded> LoadReflectionsFile(const std::string& path,
                                              const StatedCrystal& stated,
                                              const std::string& structureName, MapModel& model,
                                              AtomList& atoms);

/// LoadReflectionsFile into the session, against the crystal it holds: the
/// figures of the last runs go and the unique reflections are counted again.
Result<ReflectionsLoaded> LoadSessionReflections(Session& session, const std::string& path,
                                                 const std::string& structureName);

/// Loads every group that the reader's chosen block holds (after ChooseBlock;
/// atoms listed twice merged when `mergeDuplicates`) with the refinement's
/// texts it embeds (LoadEmbeddedRefinementData), then, when `reflections` is
/// named, that file's reflections (LoadReflectionsFile), and merges the
/// observed intensities (ApplyMergedIntensities): the block as `zelka-cli
/// info` and the data dialog's summary see it. Returns the report of the
/// load, with a warning when the reflection file states another crystal.
/// Fails only on the reflection file, with LoadReflectionsFile's reason.
Result<LoadReport> LoadBlockWithReflections(const CifReader& reader, const std::string& path,
                                            const std::string& reflections,
                                            bool mergeDuplicates, MapModel& model,
                                            AtomList& atoms);

/// Loads every group that the block of the structure file holds (it must hold
/// a usable cell) with the refinement's texts it embeds, then, when a
/// reflection file is named, only the reflections of its first block (or the
/// intensity rows of a .hkl file; LoadReflectionsFile). A .res/.ins structure
/// brings its atoms and details, and the .hkl (else the .fcf) beside it when
/// none is named. Observed intensities land in model.intensities unmerged
/// (see ApplyMergedIntensities); an embedded text that cannot be used is named
/// in the report's warnings. Fails with the reason when a file
/// cannot be read or lacks what is needed (a refusal of the reader names the
/// file and line); the model may then hold a part of the load. `report` (when
/// given) receives what the reader repaired or assumed, the atoms listed twice
/// (merged when files.mergeDuplicates, and then no longer listed), and a
/// warning naming both when the reflection file states another cell or other
/// symmetry.
Status LoadStructure(const StructureFiles& files, MapModel& model, AtomList& atoms,
                     LoadReport* report = nullptr);

}  // namespace zelka
