// libFuzzer target: a small CIF text read from memory, its blocks listed and
// every block read and loaded into a model as the window does, without a file,
// a map or anything that grows with a long list. Inputs above a few kB are
// skipped: speed, not size, finds the faults of the tokenizer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/cif_loading.h"
#include "files/cif_reader.h"
#include "model/crystal.h"

using namespace zelka;

namespace {
constexpr std::size_t MaxInput = 4096;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > MaxInput) return 0;
  CifReader reader(std::string_view(reinterpret_cast<const char*>(data), size));
  if (reader.blockCount < 0 || reader.blockCount > MaxCifBlocks) __builtin_trap();
  for (int b = 0; b < reader.blockCount; ++b) {
    const std::string entry = reader.BlockListEntry(b);
    if (entry.size() > BlockListEntryLength - 1 || entry.size() < 3) __builtin_trap();
    reader.currentBlock = b;
    reader.ReadBlock();
    if (reader.symCount < 0 || reader.symCount > MaxSymOps) __builtin_trap();
    if (reader.hasSymmetry && reader.symCount < 1) __builtin_trap();
    if (reader.atomCount != static_cast<int>(reader.atoms.size())) __builtin_trap();
    const auto n = static_cast<std::size_t>(reader.reflectionCount);
    if (reader.reflectionCount < 0 || reader.reflectionHkl.size() != n) __builtin_trap();
    if ((!reader.fObs.empty() && reader.fObs.size() != n) ||
        (!reader.fCalc.empty() && reader.fCalc.size() != n) ||
        (!reader.phases.empty() && reader.phases.size() != n))
      __builtin_trap();
    if (reader.hasCell && !IsCellUsable(reader.cell)) __builtin_trap();

    MapModel model;
    AtomList atoms;
    LoadChosenData(reader, model, atoms, GroupsIn(reader));
    const int ops = model.crystal.operationCount();
    if (ops < 1 || ops > MaxSymOps) __builtin_trap();
    for (const AtomSite& s : atoms.sites)
      if (s.typeSymbol.size() > MaxTypeSymbol) __builtin_trap();
    const int loadedReflections = GroupsIn(reader).reflections ? reader.reflectionCount : 0;
    if (model.reflections.count() != loadedReflections) __builtin_trap();
  }
  return 0;
}
