/// @file
/// @brief The atoms of a real structure file as the structure-factor and
/// pore calculations take them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "calc/atom_structure.h"
#include "files/cif_loading.h"

namespace zelka {

/// The structure of the first block of tests/data/`path`; empty, with a test
/// failure, when it cannot be read.
inline AtomStructure LoadTestStructure(const std::string& path) {
  MapModel model;
  AtomList atoms;
  auto reader = ReadCifFile(std::string(ZELKA_TEST_DATA) + "/" + path);
  EXPECT_TRUE(reader) << path;
  if (!reader) return {};
  reader->ReadBlock();
  LoadChosenData(*reader, model, atoms, DataGroups::Structure());
  auto s = MakeAtomStructure(model.crystal, atoms.sites);
  EXPECT_TRUE(s) << s.reason();
  return s ? *s : AtomStructure{};
}

}  // namespace zelka
