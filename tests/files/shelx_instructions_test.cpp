// The instruction reader against the CIF the same refinement wrote, and on
// hostile texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>

#include "cif_test_support.h"
#include "files/cif_embedded_texts.h"
#include "files/shelx_instructions.h"
#include "core/structure_loading.h"
#include "model/displacement.h"

namespace zelka {

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The CIF's atoms by upper-case label.
std::map<std::string, AtomSite> CifAtoms(const std::string& name) {
  MapModel model;
  AtomList atoms;
  const Status loaded = LoadStructure({DataPath(name), 0, ""}, model, atoms);
  EXPECT_TRUE(loaded) << loaded.reason();
  std::map<std::string, AtomSite> byLabel;
  for (const AtomSite& a : atoms.sites) byLabel[Upper(a.label)] = a;
  return byLabel;
}

// Every atom of the instructions matches the CIF's site of the same label:
// coordinates, chemical occupancy and U, to the CIF's rounding (U's to three
// decimals).
void ExpectSameAtoms(const ShelxInstructions& ins, const std::map<std::string, AtomSite>& cif) {
  ASSERT_EQ(static_cast<std::size_t>(ins.atoms.count()), cif.size());
  for (const AtomSite& a : ins.atoms.sites) {
    SCOPED_TRACE(a.label);
    const auto it = cif.find(Upper(a.label));
    ASSERT_NE(it, cif.end());
    const AtomSite& c = it->second;
    EXPECT_NEAR(a.x, c.x, 6e-4);
    EXPECT_NEAR(a.y, c.y, 6e-4);
    EXPECT_NEAR(a.z, c.z, 6e-4);
    EXPECT_NEAR(a.occupancy, c.occupancy, 1.5e-3);
    EXPECT_EQ(a.typeSymbol, c.typeSymbol);
    EXPECT_EQ(a.anisotropic, c.anisotropic);
    if (a.anisotropic) {
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(a.uAniso[k], c.uAniso[k], 5.1e-4) << "U index " << k;
    } else {
      EXPECT_NEAR(a.uIso, c.uIso, 5.1e-4);
    }
  }
}

Result<ShelxInstructions> Read(const std::string& text) {
  return ReadShelxInstructions(text, "test.res");
}

const char* const Head =
    "TITL test\n"
    "CELL 0.71073 10 11 12 90 100 90\n"
    "ZERR 4 0.001 0.001 0.001 0 0.01 0\n"
    "LATT 1\n"
    "SYMM -X, 0.5+Y, 0.5-Z\n"
    "SFAC C H O\n"
    "UNIT 4 8 2\n";

bool HasWarning(const ShelxInstructions& ins, const std::string& part) {
  return std::any_of(ins.warnings.begin(), ins.warnings.end(),
                     [&](const std::string& w) { return w.find(part) != std::string::npos; });
}

}  // namespace

TEST(ShelxInstructions, ResFileMatchesTheCifOfTheSameRefinement) {
  const Result<ShelxInstructions> ins = ReadShelxInstructionsFile(DataPath("NTD51a_P21c/NTD51a.res"));
  ASSERT_TRUE(ins) << ins.reason();
  EXPECT_TRUE(ins->warnings.empty()) << ins->warnings.front();
  EXPECT_EQ(ins->crystal.operationCount(), 4);
  EXPECT_EQ(TrimmedSymbol(ins->crystal.spaceGroupHM), "P 1 21/c 1");
  EXPECT_EQ(ins->crystal.spaceGroupHall, "-P 2ybc");
  EXPECT_FLOAT_EQ(ins->crystal.cell()[4], 98.938f);
  EXPECT_DOUBLE_EQ(*ins->details.wavelength, 0.71073);
  EXPECT_DOUBLE_EQ(*ins->details.scale, 0.14585);
  EXPECT_DOUBLE_EQ((*ins->details.weight)[0], 0.0397);
  EXPECT_DOUBLE_EQ((*ins->details.weight)[1], 1.3092);
  EXPECT_EQ(ins->hklf, 4);
  EXPECT_TRUE(ins->details.friedelMerged);
  ASSERT_EQ(ins->peaks.size(), 10u);  // after END, as the refinement writes them
  EXPECT_EQ(ins->peaks[0].label, "Q1");
  EXPECT_FLOAT_EQ(ins->peaks[0].height, 0.36f);
  ExpectSameAtoms(*ins, CifAtoms("NTD51a_P21c/NTD51a.cif"));
}

TEST(ShelxInstructions, FreeVariablesPartsAndSpecialPositionsOfAnEmbeddedText) {
  // P 3 1 c with a two-part disorder on free variable 2 (21.0 / -21.0),
  // sites on the threefold axis (20.33333) and riding hydrogen (-1.2, -1.5).
  const std::string cif = FileBytes(DataPath("embedded/p31c_P31c.cif"));
  const EmbeddedRefinementTexts texts = FindEmbeddedTexts(cif, "", 0);
  ASSERT_TRUE(texts.instructions);
  const Result<ShelxInstructions> ins =
      ReadShelxInstructions(texts.instructions->text, "p31c.cif", texts.instructions->firstLine);
  ASSERT_TRUE(ins) << ins.reason();
  ASSERT_EQ(ins->freeVariables.size(), 3u);
  EXPECT_EQ(ins->crystal.operationCount(), 6);
  EXPECT_EQ(TrimmedSymbol(ins->crystal.spaceGroupHM), "P 3 1 c");
  EXPECT_FALSE(ins->details.friedelMerged);
  ASSERT_EQ(ins->details.omitted.size(), 1u);
  EXPECT_EQ(ins->details.omitted[0], (Vec3i{0, 0, 2}));
  ExpectSameAtoms(*ins, CifAtoms("embedded/p31c_P31c.cif"));
}

TEST(ShelxInstructions, FixedOccupanciesOnSpecialPositionsAndExtinction) {
  // P m -3 m: Cs at the origin written 10.02083 (1/48 of a general position).
  const std::string cif = FileBytes(DataPath("embedded/CsSnCl3_Pm-3m.cif"));
  const EmbeddedRefinementTexts texts = FindEmbeddedTexts(cif, "", 0);
  ASSERT_TRUE(texts.instructions);
  const Result<ShelxInstructions> ins =
      ReadShelxInstructions(texts.instructions->text, "cs.cif", texts.instructions->firstLine);
  ASSERT_TRUE(ins) << ins.reason();
  EXPECT_EQ(ins->crystal.operationCount(), 48);
  EXPECT_DOUBLE_EQ(*ins->details.extinction, 0.082247);
  ExpectSameAtoms(*ins, CifAtoms("embedded/CsSnCl3_Pm-3m.cif"));
}

TEST(ShelxInstructions, ContinuationCommentsPeaksAndRidingU) {
  const std::string text = std::string(Head) +
                           "REM a comment = with an equals sign\n"
                           " a line starting with a blank is a comment\n"
                           "FVAR 1.5 0.25 0.4\n"
                           "SADI_CCF3 0.02 C1 O1\n"  // restraints on residues of a class
                           "DFIX_2 1.5 C1 O1\n"
                           "O1 3 0.1 0.2 0.3 11.0 0.02 0.03 =   ! continued\n"
                           "   0.04 0.001 0.002 0.003\n"
                           "C1 1 10.5 -10.25 31.0 21.0 0.03\n"
                           "H1 2 0.2 0.3 0.4 -21.0 -1.5\n"
                           "Q1 1 0.5 0.5 0.5 11.0 0.05 1.23\n"
                           "HKLF 4\n"
                           "C9 1 0.1 0.1 0.1 11 0.05\n";
  const Result<ShelxInstructions> ins = Read(text);
  ASSERT_TRUE(ins) << ins.reason();
  ASSERT_EQ(ins->atoms.count(), 3);  // nothing after HKLF
  EXPECT_TRUE(ins->warnings.empty()) << ins->warnings.front();
  const AtomSite& o = ins->atoms.sites[0];
  EXPECT_EQ(o.typeSymbol, "O");
  EXPECT_EQ(o.anisotropic, 1);
  // U11 U22 U33 U23 U13 U12 in the file; U11 U22 U33 U12 U13 U23 here.
  EXPECT_FLOAT_EQ(o.uAniso[3], 0.003f);
  EXPECT_FLOAT_EQ(o.uAniso[5], 0.001f);
  const AtomSite& c = ins->atoms.sites[1];
  EXPECT_FLOAT_EQ(c.x, 0.5f);     // 10 + x: fixed
  EXPECT_FLOAT_EQ(c.y, -0.25f);
  EXPECT_FLOAT_EQ(c.z, 0.4f);     // 31.0: 1 x fv(3)
  EXPECT_FLOAT_EQ(c.occupancy, 0.25f);  // 21.0: fv(2)
  const AtomSite& h = ins->atoms.sites[2];
  EXPECT_FLOAT_EQ(h.occupancy, 0.75f);  // -21.0: 1 - fv(2)
  EXPECT_NEAR(h.uIso, 1.5 * 0.03, 1e-7);  // rides on C1, not on itself
  ASSERT_EQ(ins->peaks.size(), 1u);
  EXPECT_FLOAT_EQ(ins->peaks[0].height, 1.23f);
}

TEST(ShelxInstructions, HostileTextsAreRefusedWithTheirLine) {
  const std::string atoms = "FVAR 1.0\n";
  struct Case {
    std::string text;
    std::string reason;  // a part of the failure
  } cases[] = {
      {"TITL no cell\nSFAC C\nC1 1 0 0 0 11 0.05\n", "no CELL"},
      {"CELL 0.7 10 10\n", "test.res:1: CELL needs"},
      {"CELL 0.7 10 10 10 90 90 0\n", "degenerate"},
      {std::string(Head) + atoms + "C1 1 0.1 0.2 991.0 11 0.05\n", "test.res:9: the parameter 991 refers to free variable 99, but FVAR gives 1"},
      {std::string(Head) + atoms + "C1 1 0.1 0.2 1e300 11 0.05\n", "free variable (absurd)"},
      {std::string(Head) + atoms + "C1 1 0.1 zero 0.3 11 0.05\n", "test.res:9: C1: 'zero' is not a number"},
      {std::string(Head) + atoms + "C1 7 0.1 0.2 0.3 11 0.05\n", "scattering type 7, but SFAC lists 3"},
      {std::string(Head) + atoms + "C1 1 0.1 0.2 0.3 11 0.05 0.05 0.05\n", "3 displacement values"},
      {std::string(Head) + "FVAR 1 x\n", "FVAR value 'x'"},
      {std::string(Head) + "LATT 9\n", "LATT 9 is not a lattice type"},
      {std::string(Head) + "SYMM X, Y\n", "SYMM 'X, Y'"},
      {std::string(Head) + "TWIN 1 0 0 0 1 0 0 0 1 0\n", "TWIN N 0"},
      {std::string(Head) + "MERG 7\n", "MERG needs 0 to 4"},
      {std::string(Head) + "OMIT 1 2 3.5\n", "OMIT needs h k l"},
      {std::string(Head) + "HKLF x\n", "HKLF needs"},
      {"CELL 0.71 10 10 10 90 =\n", "test.res:1: CELL needs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<ShelxInstructions> ins = Read(c.text);
    ASSERT_FALSE(ins);
    EXPECT_NE(ins.reason().find(c.reason), std::string::npos) << ins.reason();
  }
}

TEST(ShelxInstructions, DoubtfulTextsLoadWithAWarning) {
  struct Case {
    std::string lines;
    std::string warning;
  } cases[] = {
      {"TWIN 0.5 0 0 0 1 0 0 0 1 2\nBASF 0.3\n", "test.res:9: TWIN matrix element 0.5 is not a whole number"},
      {"TWIN 2 0 0 0 1 0 0 0 1 2\nBASF 0.3\n", "determinant 2"},
      {"TWIN\nBASF 1.5\n", "test.res:10: BASF 1.5 lies outside 0 to 1"},
      {"TWIN 1 0 0 0 -1 0 0 0 -1 3\nBASF 0.3\n", "TWIN has 3 components but BASF gives 1"},
      {"UNIT 1 2\n", "UNIT gives 2 numbers for 3 SFAC types"},
      {"OMIT -3 55\n", "OMIT s 2theta"},
      {"WGHT 0.1 0.2 0.3\n", "WGHT terms beyond a and b"},
      {"BASF 0.2\n", "BASF without TWIN or HKLF 5"},
      {"FROB 1 2\n", "'FROB' is neither an instruction"},
      {"+include.ins\n", "included file include.ins is not read"},
      {"H1 2 0.1 0.2 0.3 11 -1.2\n", "rides on a previous atom's U, but none is given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const Result<ShelxInstructions> ins = Read(std::string(Head) + "FVAR 1\n" + c.lines);
    ASSERT_TRUE(ins) << ins.reason();
    EXPECT_TRUE(HasWarning(*ins, c.warning)) << (ins->warnings.empty() ? "" : ins->warnings.front());
  }
}

TEST(ShelxInstructions, TwinLawsAndLattices) {
  // Default law (inversion) with two components; N = -2 adds the inverted
  // copies of both; HKLF 5 keeps the fractions only.
  Result<ShelxInstructions> ins = Read(std::string(Head) + "TWIN\nBASF 0.25\nFVAR 1\n");
  ASSERT_TRUE(ins) << ins.reason();
  ASSERT_EQ(ins->details.twins.size(), 1u);
  EXPECT_EQ(ins->details.twins[0].matrix[0], (std::array<int, 3>{-1, 0, 0}));
  EXPECT_DOUBLE_EQ(ins->details.twins[0].fraction, 0.25);
  ins = Read(std::string(Head) + "TWIN 0 1 0 1 0 0 0 0 -1 -2\nBASF 0.1 0.2 0.3\nFVAR 1\n");
  ASSERT_TRUE(ins) << ins.reason();
  ASSERT_EQ(ins->details.twins.size(), 3u);
  EXPECT_EQ(ins->details.twins[1].matrix[0], (std::array<int, 3>{-1, 0, 0}));  // -identity
  EXPECT_EQ(ins->details.twins[2].matrix[0], (std::array<int, 3>{0, -1, 0}));  // -M
  ins = Read(std::string(Head) + "BASF 0.4\nFVAR 1\nHKLF 5\n");
  ASSERT_TRUE(ins) << ins.reason();
  EXPECT_TRUE(ins->details.hklf5);
  ASSERT_EQ(ins->details.twins.size(), 1u);
  EXPECT_DOUBLE_EQ(ins->details.twins[0].fraction, 0.4);

  // Operation counts of each lattice type, with and without the inversion.
  struct Case {
    int latt, ops;
    const char* hm;
  } lattices[] = {{1, 4, "P 1 21/m 1"}, {-1, 2, "P 1 21 1"}, {-7, 4, "C 1 2 1"},
                  {7, 8, "C 1 2/m 1"},   {-2, 4, "I 1 2 1"},  {4, 16, "F 1 2/m 1"}};
  for (const Case& c : lattices) {
    SCOPED_TRACE(c.latt);
    const std::string symm = c.latt == 1 || c.latt == -1 ? "SYMM -X, 0.5+Y, -Z\n" : "SYMM -X, Y, -Z\n";
    ins = Read("CELL 1 10 11 12 90 100 90\nLATT " + std::to_string(c.latt) + "\n" + symm);
    ASSERT_TRUE(ins) << ins.reason();
    EXPECT_EQ(ins->crystal.operationCount(), c.ops);
    EXPECT_EQ(TrimmedSymbol(ins->crystal.spaceGroupHM), c.hm);
  }
}

}  // namespace zelka
