/*
 * Tests the CIF writer in two ways. WriteCifText's output for the small model from
 * writer_test_support is compared exactly with expected text. Real structures are also
 * round-tripped: each is loaded, written to a scratch folder with WriteCif and loaded again. Every
 * cell value, symbol, operation and atom field must then agree within the rounding of the field it
 * was written in. CifText wraps the stream writer and expects it to succeed. Load reads block 0
 * through ReadCifFile, ReadBlock and LoadChosenData with all structure groups.
 */
#include "files/cif_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "files/cif_loading.h"
#include "writer_test_support.h"

namespace zelka {

using namespace writer_test;

namespace {

// The text is returned even when the writer reports failure, so the comparison that follows still
// shows what was written.
std::string CifText(const MapModel& model, const AtomList& atoms) {
  std::ostringstream out;
  EXPECT_TRUE(WriteCifText(model, atoms, out));
  return out.str();
}

// LF line ends, symbols without padding inside their quotes, the space-group
// number and the current tags each beside the older one.
const char* const ExpectedHead =
    "data_test\n"
    "\n"
    "_cell_length_a          7.50000\n"
    "_cell_length_b         10.20000\n"
    "_cell_length_c          9.10000\n"
    "_cell_angle_alpha      90.00000\n"
    "_cell_angle_beta      105.30000\n"
    "_cell_angle_gamma      90.00000\n"
    "\n"
    "_space_group_IT_number           14\n"
    "_symmetry_Int_Tables_number      14\n"
    "_space_group_name_H-M_alt        'P 1 21/c 1'\n"
    "_symmetry_space_group_name_H-M   'P 1 21/c 1'\n"
    "_space_group_name_Hall           '-P 2ybc'\n"
    "_symmetry_space_group_name_Hall  '-P 2ybc'\n"
    "\n"
    "loop_\n"
    "_space_group_symop_id\n"
    "_space_group_symop_operation_xyz\n"
    "1 'x,y,z'\n"
    "2 '-x,y+1/2,-z+1/2'\n"
    "3 '-x,-y,-z'\n"
    "4 'x,-y+1/2,z+1/2'\n"
    "\n"
    "loop_\n"
    "_symmetry_equiv_pos_site_id\n"
    "_symmetry_equiv_pos_as_xyz\n"
    "1 'x,y,z'\n"
    "2 '-x,y+1/2,-z+1/2'\n"
    "3 '-x,-y,-z'\n"
    "4 'x,-y+1/2,z+1/2'\n"
    "\n"
    "loop_\n"
    "_atom_site_label\n"
    "_atom_site_type_symbol\n"
    "_atom_site_fract_x\n"
    "_atom_site_fract_y\n"
    "_atom_site_fract_z\n"
    "_atom_site_U_iso_or_equiv\n"
    "_atom_site_adp_type\n"
    "_atom_site_occupancy\n"
    "_atom_site_symmetry_multiplicity\n";

// This isotropic Fe row is shared by the full expected text and by the text with O1 removed.
const char* const FeRow = "Fe1   Fe      0.100000  0.200000  0.300000  0.015000 Uiso   1.00000   4\n";

TEST(CifWriterTest, WritesIsotropicAndAnisotropicAtomsExactly) {
  // O1 is the only anisotropic site, so the aniso loop holds a single row under the same label as
  // its atom row.
  const std::string expected =
      std::string(ExpectedHead) + FeRow +
      // U_eq = (U11 + U33 + 2 U13 cos beta) / (3 sin^2 beta) + U22 / 3 in this cell.
      "O1    O       0.250000 -0.125000  0.500000  0.013808 Uani   0.50000   4\n"
      "\n"
      "loop_\n"
      "_atom_site_aniso_label\n"
      "_atom_site_aniso_U_11\n"
      "_atom_site_aniso_U_22\n"
      "_atom_site_aniso_U_33\n"
      "_atom_site_aniso_U_12\n"
      "_atom_site_aniso_U_13\n"
      "_atom_site_aniso_U_23\n"
      "O1         0.01200     0.01500     0.01100     0.00200    -0.00300     0.00100\n";
  // The whole text is compared, so any change of spacing, decimals, tag order or line ends fails
  // here.
  EXPECT_EQ(CifText(SmallModel(), SmallAtoms()), expected);
}

TEST(CifWriterTest, KeepsTheWholeHallSymbol) {
  MapModel model = SmallModel();
  model.crystal.spaceGroupHall = "-P 2ybc (x-z,y,z)";
  // A Hall symbol with a change of basis in parentheses must be written whole inside one pair of
  // quotes, not cut at a blank.
  EXPECT_NE(CifText(model, SmallAtoms()).find("\n_symmetry_space_group_name_Hall  '-P 2ybc (x-z,y,z)'\n"),
            std::string::npos);
}

TEST(CifWriterTest, IsotropicListHasNoSecondLoop) {
  AtomList atoms = SmallAtoms();
  // Removing site 1 (O1) leaves only Fe, so the text ends at FeRow, with no aniso loop and no
  // blank line after the atom loop.
  RemoveSite(atoms, 1);
  EXPECT_EQ(CifText(SmallModel(), atoms), std::string(ExpectedHead) + FeRow);
}

TEST(CifWriterTest, EveryRowKeepsItsColumns) {
  // An empty type (an atom named "12") and a number that fills its field
  // would otherwise run into their neighbours and shift the columns; a U the
  // file did not give is unknown, not the 0.02 the maps assume.
  AtomList atoms;
  AppendSite(atoms, Site("12", "", 0.5f, 0.5f, 0.5f));
  AppendSite(atoms, Site("C1", "C", -10.5f, -12.25f, 0.0f));
  // With uKnown cleared, both U_iso_or_equiv and adp_type are written as '?'.
  atoms.sites[1].uKnown = 0;
  const std::string text = CifText(SmallModel(), atoms);
  // The label "12" with an empty type gets '?' as its type, so the type column is not left blank.
  EXPECT_NE(text.find("\n12    ?       0.500000"), std::string::npos) << text;
  // -10.500000 and -12.250000 fill their fields, yet a blank still separates them from their
  // neighbours.
  EXPECT_NE(text.find("\nC1    C     -10.500000 -12.250000  0.000000         ? ?   "), std::string::npos)
      << text;
}

TEST(CifWriterTest, FailedWriteIsReported) {
  FailingBuffer buffer(100);
  std::ostream out(&buffer);
  // A stream failure must show in the writer's result, not only in the stream's state.
  EXPECT_FALSE(WriteCifText(SmallModel(), SmallAtoms(), out));
}

TEST(CifWriterTest, WritesTheFile) {
  ScratchFolder folder("cif");
  const std::string path = (folder / "small.cif").string();
  ASSERT_TRUE(WriteCif(SmallModel(), SmallAtoms(), path).ok());
  // WriteCif must put exactly the stream writer's text into the file.
  EXPECT_EQ(ReadWhole(path), CifText(SmallModel(), SmallAtoms()));
  // A missing parent folder is not created, so the write is refused.
  EXPECT_FALSE(WriteCif(SmallModel(), SmallAtoms(), (folder / "missing/small.cif").string()).ok());
  // Writes to /dev/full fail for lack of space even though it opens, so this checks that failures
  // after opening are reported. It is skipped where the device does not exist.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_FALSE(WriteCif(SmallModel(), SmallAtoms(), "/dev/full").ok());
  }
}

struct Structure {
  MapModel model;
  AtomList atoms;
};

/// Loads every group of the first block, as the data choice with all groups taken.
Structure Load(const std::string& path) {
  Structure structure;
  auto reader = ReadCifFile(path);
  EXPECT_TRUE(reader) << reader.reason();
  // A refused file leaves an empty Structure, which the round trip's ASSERT_GT on the atom count
  // then stops.
  if (!reader) return structure;
  // The block must be chosen before ReadBlock, which reads currentBlock.
  reader->currentBlock = 0;
  reader->ReadBlock();
  LoadChosenData(*reader, structure.model, structure.atoms, DataGroups::Structure());
  return structure;
}

/// Within the rounding of a field with the given number of decimals.
void ExpectWithinDecimals(float written, float read, int decimals, const std::string& what) {
  // Half a unit of the last written decimal, plus a relative term for float precision. For
  // example, 105.3 written with 5 decimals allows 0.000005 + 0.0001053, or about 0.00011.
  const double tolerance = 0.5 * std::pow(10.0, -decimals) + 1e-6 * std::fabs(written);
  EXPECT_NEAR(written, read, tolerance) << what;
}

std::string WithoutBlanks(std::string text) {
  // Removing every blank makes "P-1" and "P -1" compare equal.
  std::erase(text, ' ');
  return text;
}

class CifRoundTripTest : public testing::TestWithParam<const char*> {};

TEST_P(CifRoundTripTest, ReadsBackWhatWasWritten) {
  const Structure original = Load(std::string(ZELKA_TEST_DATA) + "/" + GetParam());
  // Without atoms, the per-atom comparison below would pass without checking anything.
  ASSERT_GT(original.atoms.count(), 0);
  ScratchFolder folder("cif_round_trip");
  const std::string path = (folder / "written.cif").string();
  ASSERT_TRUE(WriteCif(original.model, original.atoms, path).ok());
  const Structure read = Load(path);

  // All six cell values are compared at the 5 decimals the cell tags carry.
  for (int i = 0; i < 6; ++i)
    ExpectWithinDecimals(original.model.crystal.cell()[i], read.model.crystal.cell()[i], 5, "cell");
  // The symbols may come back in the table's spelling ("P-1" as "P -1"), and
  // a Hall symbol the file lacked as that of the operations' tabulated group.
  EXPECT_EQ(WithoutBlanks(TrimmedSymbol(read.model.crystal.spaceGroupHM)),
            WithoutBlanks(TrimmedSymbol(original.model.crystal.spaceGroupHM)));
  // The Hall symbol is compared only if the original had one, since the read-back file may carry
  // one taken from the table.
  if (!original.model.crystal.spaceGroupHall.empty())
    EXPECT_EQ(read.model.crystal.spaceGroupHall, original.model.crystal.spaceGroupHall);
  // Counts are asserted before symOps[k] is indexed on both sides.
  ASSERT_EQ(read.model.crystal.operationCount(), original.model.crystal.operationCount());
  for (int k = 0; k < original.model.crystal.operationCount(); ++k) {
    EXPECT_EQ(read.model.crystal.symOps[k].rotation, original.model.crystal.symOps[k].rotation) << k;
    EXPECT_EQ(read.model.crystal.symOps[k].translation, original.model.crystal.symOps[k].translation)
        << k;
  }
  ASSERT_EQ(read.atoms.count(), original.atoms.count());
  int anisotropic = 0;
  for (int i = 0; i < original.atoms.count(); ++i) {
    const AtomSite& a = original.atoms.sites[static_cast<std::size_t>(i)];
    const AtomSite& b = read.atoms.sites[static_cast<std::size_t>(i)];
    const std::string where = std::string(GetParam()) + " atom " + a.label;
    EXPECT_EQ(b.label, a.label) << where;
    EXPECT_EQ(b.typeSymbol, a.typeSymbol) << where;
    // Coordinates and U_iso are compared at 6 decimals; occupancy and U_ij at 5, as the rows are
    // written.
    ExpectWithinDecimals(a.x, b.x, 6, where);
    ExpectWithinDecimals(a.y, b.y, 6, where);
    ExpectWithinDecimals(a.z, b.z, 6, where);
    ExpectWithinDecimals(a.uIso, b.uIso, 6, where);
    EXPECT_EQ(b.uKnown, a.uKnown) << where;
    ExpectWithinDecimals(a.occupancy, b.occupancy, 5, where);
    EXPECT_EQ(b.multiplicity, a.multiplicity) << where;
    // This asserts, so a changed anisotropic flag stops this atom's check before its U_ij are
    // compared.
    ASSERT_EQ(b.anisotropic, a.anisotropic) << where;
    for (int k = 0; k < 6; ++k) ExpectWithinDecimals(a.uAniso[k], b.uAniso[k], 5, where);
    anisotropic += a.anisotropic;
  }
  // Each file must hold at least one anisotropic atom, so the aniso loop is exercised on the way
  // back.
  EXPECT_GT(anisotropic, 0);
}

// The files cover several space groups, with long labels and an odd producer among them.
INSTANTIATE_TEST_SUITE_P(RealStructures, CifRoundTripTest,
                         testing::Values("ntd106c_P-1/P-1.cif", "sucrose_P21/sucrose.cif",
                                         "cod2004924_P21c/structure.cif",
                                         "cod2013551_P-3m1/structure.cif",
                                         "awkward/cod_2105936_longlabels.cif",
                                         "awkward/cctbx_thpp.cif"));

}  // namespace

}  // namespace zelka
