// The structure and reflection files of real pairs agree; another crystal's
// reflections, or a cell off by more than the tolerance, get a warning that
// names both values; reflections without a cell pass silently.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "files/cif_loading.h"
#include "files/reflection_consistency.h"

namespace zelka {
namespace {

StatedCrystal Stated(const std::string& path) {
  auto reader = ReadCifFile(path);
  EXPECT_TRUE(reader) << path;
  if (!reader) return {};
  reader->ReadBlock();
  return StatedByBlock(*reader);
}

std::string Data(const std::string& p) { return std::string(ZELKA_TEST_DATA) + "/" + p; }

TEST(ReflectionConsistency, RealPairsAgree) {
  const char* pairs[][2] = {
      {"ntd106c_P-1/P-1.cif", "ntd106c_P-1/P-1.fcf"},
      {"sucrose_P21/sucrose.cif", "sucrose_P21/sucrose.fcf"},
      {"cod2004924_P21c/structure.cif", "cod2004924_P21c/calculated.fcf"},
      {"cod2013551_P-3m1/structure.cif", "cod2013551_P-3m1/calculated.fcf"},
      {"diffpeak_C2c/C2c_without_O2.cif", "diffpeak_C2c/C2c_without_O2.fcf"},
      {"porous/MFI_SI.cif", "porous/MFI_SI.calculated.fcf"},
  };
  for (const auto& pair : pairs) {
    const StatedCrystal s = Stated(Data(pair[0])), r = Stated(Data(pair[1]));
    EXPECT_TRUE(s.hasCell && r.hasCell) << pair[1];
    EXPECT_FALSE(r.rotations.empty()) << pair[1];
    EXPECT_EQ(ConsistencyWarning(s, pair[0], r, pair[1]), "") << pair[1];
  }
}

TEST(ReflectionConsistency, AnotherCrystalWarnsWithBothCellsAndOperations) {
  const StatedCrystal s = Stated(Data("sucrose_P21/sucrose.cif"));
  const StatedCrystal r = Stated(Data("ntd106c_P-1/P-1.fcf"));
  const std::string w = ConsistencyWarning(s, "sucrose.cif", r, "P-1.fcf");
  EXPECT_NE(w.find("The cell of P-1.fcf (7.9492 8.9757 11.3745 106.974"), std::string::npos) << w;
  EXPECT_NE(w.find("cell of sucrose.cif (7.7727"), std::string::npos) << w;
  EXPECT_NE(w.find("symmetry operations of P-1.fcf (x,y,z; -x,-y,-z)"), std::string::npos) << w;
  EXPECT_NE(w.find("sucrose.cif (x,y,z; -x,y+1/2,-z)"), std::string::npos) << w;
}

TEST(ReflectionConsistency, CellToleranceIsHalfAPercentAndHalfADegree) {
  const StatedCrystal s = Stated(Data("ntd106c_P-1/P-1.cif"));
  struct Case {
    int index;
    float change;  ///< relative for lengths, degrees for angles
    bool warns;
  } cases[] = {{0, 0.004f, false}, {1, -0.006f, true}, {2, 0.0049f, false}, {3, 0.45f, false},
               {4, -0.55f, true}, {5, 0.6f, true}};
  for (const Case& c : cases) {
    StatedCrystal r = s;
    r.cell[c.index] = c.index < 3 ? s.cell[c.index] * (1 + c.change) : s.cell[c.index] + c.change;
    const std::string w = ConsistencyWarning(s, "a.cif", r, "a.fcf");
    EXPECT_EQ(!w.empty(), c.warns) << c.index << " " << c.change << ": " << w;
  }
}

TEST(ReflectionConsistency, ReflectionsWithoutACellPassSilently) {
  // The real reflection file with its cell lines removed, as older files come.
  std::ifstream in(Data("ntd106c_P-1/P-1.fcf"));
  std::ostringstream kept;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("_cell_", 0) != 0) kept << line << "\n";
  }
  const auto path = std::filesystem::temp_directory_path() / "zelka_no_cell.fcf";
  std::ofstream(path) << kept.str();
  const StatedCrystal r = Stated(path.string());
  std::filesystem::remove(path);
  EXPECT_FALSE(r.hasCell);
  StatedCrystal s = Stated(Data("ntd106c_P-1/P-1.cif"));
  s.cell[0] *= 1.1f;
  EXPECT_EQ(ConsistencyWarning(s, "a.cif", r, "a.fcf"), "");
  // Nor do reflections without operations get compared.
  StatedCrystal bare = Stated(Data("sucrose_P21/sucrose.fcf"));
  bare.rotations.clear();
  bare.translations.clear();
  EXPECT_EQ(ConsistencyWarning(Stated(Data("sucrose_P21/sucrose.cif")), "a.cif", bare, "a.fcf"), "");
}


TEST(ReflectionConsistency, TheModelLoadedIsComparedAsItsFileWouldBe) {
  MapModel model;
  AtomList atoms;
  auto reader = ReadCifFile(Data("ntd106c_P-1/P-1.cif"));
  ASSERT_TRUE(reader);
  reader->ReadBlock();
  LoadChosenData(*reader, model, atoms, {true, true, true, false});
  const StatedCrystal held = StatedByModel(model);
  EXPECT_EQ(ConsistencyWarning(held, "model", Stated(Data("ntd106c_P-1/P-1.fcf")), "P-1.fcf"), "");
  EXPECT_NE(ConsistencyWarning(held, "model", Stated(Data("sucrose_P21/sucrose.fcf")), "sucrose.fcf"), "");
}

}  // namespace
}  // namespace zelka
