/*
 * Loads a structure's CIF block or SHELX instruction file into a MapModel and AtomList, optionally
 * with reflections from a second file, and keeps a Session's derived state in step. A reader must
 * have its block chosen by ChooseBlock before anything loads from it. The loaders then call, in
 * order, LoadChosenData, LoadEmbeddedRefinementData and LoadReflectionsFile, and finish with
 * ApplyMergedIntensities so that intensities from every source reach the reflections. The Session
 * variants also reset the undo history, the map description, the figures and the unique-reflection
 * count when the data these describe is replaced.
 */
#include "core/structure_loading.h"

#include "calc/grid_map.h"
#include "calc/observed_amplitudes.h"
#include "files/reflection_consistency.h"
#include "files/reflection_partner.h"
#include "files/refinement_loading.h"
#include "files/shelx_instructions.h"

namespace zelka {

Status ChooseBlock(CifReader& reader, int block, const std::string& path) {
  // Block numbers run from 0 to blockCount - 1, so with 3 blocks a request for block 3 fails with
  // "it has 3".
  if (block < 0 || block >= reader.blockCount) {
    return Failure{path + ": no block " + std::to_string(block) + " (it has " +
                   std::to_string(reader.blockCount) + ")"};
  }
  // ReadBlock takes no block number, so the choice is stored on the reader first; its Status,
  // refusal included, is passed on as it is.
  reader.currentBlock = block;
  return reader.ReadBlock();
}

LoadReport LoadChosenGroups(Session& session, const CifReader& reader, const DataGroups& chosen) {
  // A new cell without atoms of its own: the atoms of another crystal would
  // be drawn in it with its symmetry. The same crystal (the reflections of
  // the structure shown, with their cell) keeps them.
  if (chosen.lattice && !chosen.atoms && session.atoms.count() > 0 &&
      !ConsistencyWarning(StatedByModel(session.model), "shown", StatedByBlock(reader), "read")
           .empty())
    session.atoms = AtomList{};
  LoadReport report = LoadChosenData(reader, session.model, session.atoms, chosen);
  // The undo history restarts from the atoms now held, so an undo cannot bring back atoms of a
  // list that was replaced.
  if (chosen.lattice || chosen.atoms) session.history.Reset(session.atoms);
  // A new lattice makes the description of the held map stale; it stays empty until a map is made
  // again.
  if (chosen.lattice) session.map.reset();
  // R1 and the largest cavity depend on lattice, atoms and reflections, so a change in any of them
  // clears the figures.
  if (chosen.lattice || chosen.atoms || chosen.reflections) session.figures = {};
  // Counted once per load: the status line shows it at every repaint.
  session.uniqueReflections =
      CountUniqueReflections(session.model.crystal, session.model.reflections);
  return report;
}

void CompleteRefinementData(Session& session, const std::string& path,
                            const std::string& blockName, int block,
                            std::vector<std::string>& warnings) {
  if (!blockName.empty())
    LoadEmbeddedRefinementData(path, blockName, block, session.model, warnings);
  ApplyMergedIntensities(session.model);
  session.uniqueReflections =
      CountUniqueReflections(session.model.crystal, session.model.reflections);
}

Result<ReflectionsLoaded> LoadReflectionsFile(const std::string& path,
                                              const StatedCrystal& stated,
                                              const std::string& structureName, MapModel& model,
                                              AtomList& atoms) {
  ReflectionsLoaded loaded;
  // Rows h k l Fo^2 sigma of a refinement's reflection file.
  if (!LooksLikeCif(path)) {
    // A file that is not a CIF is read as SHELX intensity rows; these state no cell or symmetry,
    // so differs stays empty.
    if (Status rows = LoadShelxIntensities(path, model, loaded.warnings); !rows) return rows.failure();
    return loaded;
  }
  Result<CifReader> read = ReadCifFile(path);
  if (!read) return read.failure();
  CifReader& reader = *read;
  if (Status read = ChooseBlock(reader, 0, path); !read) return read.failure();
  // Checked before anything is loaded, so a first block without reflections leaves the model as it
  // was.
  if (!reader.hasReflections) return Failure{path + ": its first block has no reflections"};
  // Compared before loading, against what the caller says the structure states (the model's
  // crystal or the structure's own block).
  loaded.differs = ConsistencyWarning(stated, structureName, StatedByBlock(reader), path);
  // ReflectionsOnly leaves the atoms and the crystal in place; of the report, only its warnings
  // are kept.
  loaded.warnings = LoadChosenData(reader, model, atoms, DataGroups::ReflectionsOnly()).warnings;
  return loaded;
}

Result<ReflectionsLoaded> LoadSessionReflections(Session& session, const std::string& path,
                                                 const std::string& structureName) {
  Result<ReflectionsLoaded> loaded = LoadReflectionsFile(
      path, StatedByModel(session.model), structureName, session.model, session.atoms);
  if (!loaded) return loaded;
  session.figures = {};
  session.uniqueReflections =
      CountUniqueReflections(session.model.crystal, session.model.reflections);
  return loaded;
}

Result<LoadReport> LoadBlockWithReflections(const CifReader& reader, const std::string& path,
                                            const std::string& reflections,
                                            bool mergeDuplicates, MapModel& model,
                                            AtomList& atoms) {
  const int block = reader.currentBlock;
  LoadReport report = LoadChosenData(reader, model, atoms, GroupsIn(reader));
  // Merged before the refinement texts and the reflections are added, using the duplicates the
  // load has just reported.
  if (mergeDuplicates) MergeReportedDuplicates(atoms, report);
  LoadEmbeddedRefinementData(path, reader.BlockName(block), block, model, report.warnings);
  if (!reflections.empty()) {
    Result<ReflectionsLoaded> loaded =
        LoadReflectionsFile(reflections, StatedByBlock(reader), path, model, atoms);
    if (!loaded) return loaded.failure();
    // The reflection file's warnings follow those of the block, then one line naming the differing
    // cell or symmetry.
    report.warnings.insert(report.warnings.end(), loaded->warnings.begin(), loaded->warnings.end());
    if (!loaded->differs.empty()) report.warnings.push_back(loaded->differs);
  }
  // Runs last, so intensities from the embedded texts and from a .hkl file are both merged.
  ApplyMergedIntensities(model);
  return report;
}

namespace {

// The structure of an instruction file with the reflection file named, or
// else the .hkl (then the .fcf) beside it.
Status LoadShelxFiles(const StructureFiles& files, MapModel& model, AtomList& atoms,
                      LoadReport& report) {
  if (Status s = LoadShelxStructure(files.structure, model, atoms, report.warnings); !s) return s;
  std::string path = files.reflections;
  // An empty name and "auto" both search beside the instruction file; only with "auto" is finding
  // nothing an error.
  if (path.empty() || path == "auto") {
    path = FindFileBeside(files.structure, ".hkl");
    if (path.empty()) path = FindReflectionPartner(files.structure);
    if (path.empty()) {
      if (files.reflections == "auto")
        return Failure{files.structure +
                       ": --reflections auto: no .hkl or .fcf file of the same name beside it"};
      // No name given and no file found: the structure loads on its own and the call succeeds.
      return {};
    }
  }
  Result<ReflectionsLoaded> loaded =
      LoadReflectionsFile(path, StatedByModel(model), files.structure, model, atoms);
  if (!loaded) return loaded.failure();
  report.warnings.insert(report.warnings.end(), loaded->warnings.begin(), loaded->warnings.end());
  if (!loaded->differs.empty()) report.warnings.push_back(loaded->differs);
  return {};
}

}  // namespace

Status LoadStructure(const StructureFiles& files, MapModel& model, AtomList& atoms,
                     LoadReport* report) {
  LoadReport ignored;
  // With a local report in place of a null pointer, the code below can fill it without checks.
  if (report == nullptr) report = &ignored;
  *report = {};
  if (IsShelxInstructionsPath(files.structure)) return LoadShelxFiles(files, model, atoms, *report);
  Result<CifReader> structure = ReadCifFile(files.structure);
  if (!structure) return structure.failure();
  CifReader& reader = *structure;
  if (Status chosen = ChooseBlock(reader, files.block, files.structure); !chosen) return chosen;
  // Checked on the reader before loading, so a block without a cell loads nothing.
  if (!reader.hasCell) {
    return Failure{files.structure + ": block " + std::to_string(files.block) + " has no cell"};
  }
  *report = LoadChosenData(reader, model, atoms, GroupsIn(reader));
  if (files.mergeDuplicates) MergeReportedDuplicates(atoms, *report);
  // Checked only after the load, because the cell is read into the model; on failure the model
  // already holds the block's data.
  if (!model.crystal.cellIsValid()) {
    return Failure{files.structure +
                   ": the cell is degenerate (a length not positive or angles enclosing no volume)"};
  }
  LoadEmbeddedRefinementData(files.structure, reader.BlockName(files.block), files.block, model,
                             report->warnings);
  if (files.reflections.empty()) return {};
  std::string path = files.reflections;
  // Here "auto" looks only for the partner file, unlike the instruction-file path, which tries a
  // .hkl first.
  if (path == "auto") {
    path = FindReflectionPartner(files.structure);
    if (path.empty()) {
      return Failure{files.structure + ": --reflections auto: no .fcf file of the same name beside it"};
    }
  }
  Result<ReflectionsLoaded> loaded =
      LoadReflectionsFile(path, StatedByBlock(reader), files.structure, model, atoms);
  if (!loaded) return loaded.failure();
  report->warnings.insert(report->warnings.end(), loaded->warnings.begin(), loaded->warnings.end());
  if (!loaded->differs.empty()) report->warnings.push_back(loaded->differs);
  return {};
}

}  // namespace zelka
