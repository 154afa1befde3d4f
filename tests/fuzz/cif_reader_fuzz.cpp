// libFuzzer target: a CIF file read, its blocks scanned, every block read and
// every group of it loaded into a model, as the window does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/cif_loading.h"
#include "model/crystal.h"

using namespace zelka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/dev/shm/zelka_cif_fuzz_" + std::to_string(getpid()) + ".cif";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  std::unique_ptr<CifReader> reader = ReadCifFile(path);
  if (!reader) return 0;
  if (reader->blockCount < 1 || reader->blockCount > MaxCifBlocks) __builtin_trap();
  for (int b = 0; b < reader->blockCount; ++b) {
    reader->currentBlock = b;
    reader->ReadBlock();
    if (reader->symCount < 0 || reader->symCount > MaxSymOps) __builtin_trap();
    MapModel model;
    AtomList atoms;
    LoadChosenData(*reader, model, atoms, reader->hasCell, reader->hasSymmetry, reader->hasAtoms,
                   reader->hasReflections);
    if (model.crystal.operationCount() < 1 || model.crystal.operationCount() > MaxSymOps) __builtin_trap();
    for (const AtomSite& s : atoms.sites) {
      if (s.label.size() > MaxAtomLabel || s.typeSymbol.size() > MaxAtomLabel) __builtin_trap();
    }
  }
  DiscardReader(reader);
  return 0;
}
