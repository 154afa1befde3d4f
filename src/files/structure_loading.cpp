#include "files/structure_loading.h"

#include <memory>

#include "files/cif_loading.h"
#include "files/reflection_consistency.h"
#include "files/reflection_partner.h"

namespace zelka {

namespace {

// The file read and its blocks found, or why not.
Result<CifReader> OpenCif(const std::string& path) {
  Result<CifReader> reader = ReadCifFile(path);
  if (!reader) return Failure{"Zelka: Error Reading CIF! " + reader.reason()};
  return reader;
}

}  // namespace

Status LoadStructure(const StructureFiles& files, MapModel& model, AtomList& atoms,
                     std::string* warning) {
  Result<CifReader> structure = OpenCif(files.structure);
  if (!structure) return Failure{structure.reason()};
  CifReader& reader = *structure;
  if (files.block < 0 || files.block >= reader.blockCount) {
    return Failure{"no block " + std::to_string(files.block) + " in " + files.structure +
                   " (it has " + std::to_string(reader.blockCount) + ")"};
  }
  reader.currentBlock = files.block;
  reader.ReadBlock();
  if (!reader.hasCell) {
    return Failure{"block " + std::to_string(files.block) + " of " + files.structure +
                   " has no cell"};
  }
  LoadChosenData(reader, model, atoms, GroupsIn(reader));
  if (!model.crystal.cellIsValid()) {
    return Failure{"the cell of " + files.structure +
                   " is degenerate (a length not positive or angles enclosing no volume)"};
  }
  if (files.reflections.empty()) return {};
  std::string path = files.reflections;
  if (path == "auto") {
    path = FindReflectionPartner(files.structure);
    if (path.empty()) {
      return Failure{"--reflections auto: no .fcf file of the same name beside " +
                     files.structure};
    }
  }
  const StatedCrystal stated = StatedByBlock(reader);
  Result<CifReader> list = OpenCif(path);
  if (!list) return Failure{list.reason()};
  CifReader& reflections = *list;
  reflections.currentBlock = 0;
  reflections.ReadBlock();
  if (!reflections.hasReflections) {
    return Failure{"the first block of " + path + " has no reflections"};
  }
  if (warning) {
    *warning = ConsistencyWarning(stated, files.structure, StatedByBlock(reflections), path);
  }
  LoadChosenData(reflections, model, atoms, DataGroups::ReflectionsOnly());
  return {};
}

}  // namespace zelka
