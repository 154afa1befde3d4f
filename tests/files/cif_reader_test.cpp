#include "files/cif_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "cif_test_support.h"
#include "model/crystal.h"

namespace zelka {

namespace {

std::string Padded(const std::string& symbol) {
  return symbol + std::string(SymbolFieldLength - symbol.size(), ' ');
}

std::string Field(const SymbolField& f) { return std::string(f.data(), SymbolFieldLength); }

const char* const CellLines =
    "_cell_length_a 5.4310(3)\n_cell_length_b 6\n_cell_length_c 7\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 100\n_cell_angle_gamma 90\n";

}  // namespace

// ---- Blocks, tags and tokens ----

TEST(CifReaderScan, FindsBlocksAndNames) {
  const std::string text =
      "data_a\n_x 1\n;\ndata_inside_text\n;\n# data_comment\n_y xdata_z\ndata_b\r\n_z 2\n";
  auto r = ReaderFromText(text);
  ASSERT_EQ(r->blockCount, 2);
  EXPECT_EQ(r->BlockListEntry(0), "00 a");
  EXPECT_EQ(r->BlockListEntry(1), "01 b");  // the carriage return is not part of the name
  EXPECT_EQ(r->BlockName(1), "b");
  EXPECT_EQ(r->blockStart[0], 0);
  EXPECT_EQ(r->blockStart[1], static_cast<int>(text.find("data_b")));
  EXPECT_EQ(r->blockStart[2], static_cast<int>(r->textLength));
}

TEST(CifReaderScan, NameIsCutAndManyBlocksStopAtHundred) {
  std::string text = "data_" + std::string(40, 'n') + "  # comment\n";
  for (int i = 1; i < 105; ++i) text += "data_b" + std::to_string(i) + "\n";
  auto r = ReaderFromText(text);
  EXPECT_EQ(r->blockCount, 100);
  EXPECT_EQ(r->BlockName(0), std::string(25, 'n'));
  EXPECT_EQ(r->BlockListEntry(99), "99 b99");
  // Later blocks belong to block 99.
  EXPECT_EQ(r->blockStart[100], static_cast<int>(r->textLength));
  EXPECT_EQ(ReaderFromText("# no block here\n_cell_length_a 1\n")->blockCount, 0);
  // "data_" as the very last bytes: a block with an empty name.
  EXPECT_EQ(ReaderFromText("data_a\n_x 1\ndata_")->blockCount, 2);
}

TEST(CifReaderTags, MatchAtAndFindTag) {
  const std::string text =
      "data_t\n_cell_length_a_x 1\n#_hidden 2\n  x # _later 3\n;\n_in_text 4\n;_closing 5\n_last 6";
  auto r = ReaderFromText(text);
  const int end = static_cast<int>(r->textLength);
  const int p = static_cast<int>(text.find("_cell_length_a"));
  EXPECT_TRUE(r->MatchAt("_cell_length_a", 14, p));  // a prefix of a longer tag matches
  EXPECT_FALSE(r->MatchAt("_cell_length_a", 14, p + 1));
  EXPECT_FALSE(r->MatchAt("length_a", 8, p + 6));  // not after a blank or line feed
  EXPECT_FALSE(r->MatchAt("_last 6 and beyond", 18, static_cast<int>(text.find("_last"))));
  EXPECT_EQ(r->FindTag("_cell_length_a", 0, end), p);
  EXPECT_EQ(r->FindTag("_hidden", 0, end), -1);  // comment line
  EXPECT_EQ(r->FindTag("_later", 0, end), static_cast<int>(text.find("_later")));
  EXPECT_EQ(r->FindTag("_in_text", 0, end), -1);  // inside a text field
  EXPECT_EQ(r->FindTag("_closing", 0, end), -1);  // not at a token start
  // The last line without a line feed is searched, but not past `to`.
  EXPECT_EQ(r->FindTag("_last", 0, end), static_cast<int>(text.find("_last")));
  EXPECT_EQ(r->FindTag("_last", 0, static_cast<int>(text.find("_last")) + 3), -1);
  EXPECT_EQ(r->FindTag("", 0, end), -1);
}

TEST(CifReaderTokens, CountTokensQuotesTextFieldsAndComments) {
  const std::string text =
      "data_t\nloop_\n_a _b # header comment\n_c\n"
      "'x y z' \"it's\" 1\n;\ntext _with tags\n;\nv2 w#x # comment\n"
      "'unclosed quote 4\n_next 1\n";
  auto r = ReaderFromText(text);
  const int end = static_cast<int>(r->textLength);
  int stop = -1;
  const int header = static_cast<int>(text.find("_a"));
  EXPECT_EQ(r->CountTokens(header, end, true, -1, stop), 3);
  EXPECT_EQ(stop, static_cast<int>(text.find("'x y z'")));
  const int values = stop;
  // 'x y z', "it's", 1, text field, v2, w#x, 'unclosed, quote, 4
  EXPECT_EQ(r->CountTokens(values, end, false, -1, stop), 9);
  EXPECT_EQ(stop, static_cast<int>(text.find("_next")));
  EXPECT_EQ(r->CountTokens(values, end, false, 4, stop), 4);
  EXPECT_EQ(stop, static_cast<int>(text.find("v2")));
  EXPECT_EQ(r->TokenValue(values, end), "x y z");
  EXPECT_EQ(r->TokenValue(static_cast<int>(text.find("\"it's\"")), end), "it's");
  EXPECT_EQ(r->TokenValue(static_cast<int>(text.find(";\ntext")), end), "\ntext _with tags");
  EXPECT_EQ(r->CountTokens(end - 2, end, false, -1, stop), 0);
  EXPECT_EQ(stop, end);
}

TEST(CifReaderLoops, LocateLoopColumn) {
  std::string text = "data_t\n_single 5\nloop_\n_l_a _l_b _l_c _l_d _l_e _l_f _l_g\n";
  for (int i = 0; i < 30; ++i) text += std::to_string(i) + (i % 7 == 6 ? "\n" : " ");
  text += "\n_after_loop 3\nloop_\n_m_a _m_b\n";  // a loop without values
  auto r = ReaderFromText(text);
  int columns = 0, tail = 0, first = 0, end = 0;
  EXPECT_EQ(r->LocateLoopColumn("_l_c", columns, tail, first, end), 4);  // partial row ignored
  EXPECT_EQ(columns, 7);
  EXPECT_EQ(columns - tail, 2);
  EXPECT_EQ(first, static_cast<int>(text.find("0 1 2")));
  EXPECT_EQ(end, static_cast<int>(text.find("loop_\n_m_a")));
  // No "loop_" before the tag, a single item after a loop, a loop without values,
  // an absent tag: no rows and no division by zero.
  EXPECT_EQ(r->LocateLoopColumn("_single", columns, tail, first, end), 0);
  EXPECT_EQ(r->LocateLoopColumn("_after_loop", columns, tail, first, end), 0);
  EXPECT_EQ(r->LocateLoopColumn("_m_b", columns, tail, first, end), 0);
  EXPECT_EQ(r->LocateLoopColumn("_absent", columns, tail, first, end), 0);
}

TEST(CifReaderLoops, TagAsLastBytesAndBlockBounds) {
  for (const std::string tail : {"loop_\n_atom_site_label", "loop_\n_atom_site_label\n",
                                 "loop_\n_atom_site_label _atom_site_fract_x\nC1 0.1\nC2",
                                 "_cell_length_a", "_symmetry_space_group_name_H-M '",
                                 "loop_\n_refln_index_h _refln_index_k _refln_index_l\n1 2"}) {
    auto r = ReadText(std::string("data_t\n") + CellLines + tail);
    EXPECT_EQ(r->atomCount, tail.find("C2") != std::string::npos ? 1 : 0) << tail;
    EXPECT_EQ(r->reflectionCount, 0) << tail;
    EXPECT_TRUE(r->hasCell) << tail;
  }
  // The first block's loop ends at the second block; its tags are not seen from block 0.
  auto r = ReadText(
      "data_a\nloop_\n_atom_site_label _atom_site_fract_x\nC1 0.1\nC2\n"
      "data_b\n_atom_site_fract_y 0.5\nloop_\n_atom_site_fract_z\n0.7\n");
  EXPECT_EQ(r->atomCount, 1);
  EXPECT_EQ(r->atoms[0].y, 0.0f);
  EXPECT_EQ(r->atoms[0].z, 0.0f);
}

// ---- Cell and symbols ----

TEST(CifReaderCell, ValuesAndPlausibility) {
  auto r = ReadText(std::string("data_t\n") + CellLines);
  EXPECT_FLOAT_EQ(r->cell[0], 5.431f);
  EXPECT_FLOAT_EQ(r->cell[4], 100.0f);
  EXPECT_TRUE(r->hasCell);

  struct Case {
    const char* text;
    bool hasCell;
  } cases[] = {
      {"_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 90\n"
       "_cell_angle_beta 180\n_cell_angle_gamma 90\n",
       false},
      {"_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 90\n"
       "_cell_angle_beta 90\n",
       false},
      {"_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 120\n"
       "_cell_angle_beta 120\n_cell_angle_gamma 120\n",
       false},  // no volume
      {"_cell_length_a ?\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 90\n"
       "_cell_angle_beta 90\n_cell_angle_gamma 90\n",
       false},
      {"_cell_length_a 1e999\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 90\n"
       "_cell_angle_beta 90\n_cell_angle_gamma 90\n",
       false},
      // A value on the next line after a comment, numbers like +03.140, .75e1 and 85.
      {"_cell_length_a # comment\n +03.140\n_cell_length_b .75e1\n_cell_length_c '5'\n"
       "_cell_angle_alpha 85.\n_cell_angle_beta 90\r\n_cell_angle_gamma 90",
       true},
  };
  for (const auto& c : cases) {
    auto rc = ReadText(std::string("data_t\n") + c.text);
    EXPECT_EQ(static_cast<bool>(rc->hasCell), c.hasCell) << c.text;
  }
  auto noGamma = ReadText(std::string("data_t\n") + cases[1].text);
  EXPECT_EQ(noGamma->cell[5], 0.0f);
  auto numbers = ReadText(std::string("data_t\n") + cases[5].text);
  EXPECT_FLOAT_EQ(numbers->cell[0], 3.14f);
  EXPECT_FLOAT_EQ(numbers->cell[1], 7.5f);
  EXPECT_FLOAT_EQ(numbers->cell[3], 85.0f);
  EXPECT_FLOAT_EQ(numbers->cell[5], 90.0f);  // last bytes of the file, no line feed
}

TEST(CifReaderSymbols, HermannMauguinAndHallTexts) {
  struct Case {
    const char* text;
    const char* hm;
    const char* hall;
    bool hmTag;
  } cases[] = {
      {"_symmetry_space_group_name_H-M 'P 21/c'\n", "P 21/c", "", true},
      {"_symmetry_space_group_name_H-M P 21/c\r\n", "P 21/c", "", true},
      {"_symmetry_space_group_name_H-M \"P 21/c\"\n", "P 21/c", "", true},
      {"_symmetry_space_group_name_H-M\n 'P 21/c'\n", "P 21/c", "", true},
      {"_symmetry_space_group_name_Hall '-P 3 2\"'\n", "", "-P 3 2\"", false},
      {"_symmetry_space_group_name_Hall \"-P 2ybc\"\n", "", "-P 2ybc", false},
      {"_symmetry_space_group_name_Hall \"-P 3 2\"\"\n", "", "-P 3 2\"", false},
      {"_symmetry_space_group_name_Hall ' P 2yb'\n", "", "P 2yb", false},
      {"_symmetry_space_group_name_Hall '-R 3 2\" (-y+z,x+z,-x+y+z)'\n", "", "-R 3 2\" (-y+z,x",
       false},
      // Current dictionary names, used only when the older tag is absent.
      {"_space_group_name_H-M_alt 'P 1 21 1'\n_space_group_name_Hall 'P 2yb'\n", "P 1 21 1",
       "P 2yb", true},
      {"_space_group_name_H-M_alt 'P 1'\n_symmetry_space_group_name_H-M 'P 21/c'\n"
       "_space_group_name_Hall 'P 1'\n_symmetry_space_group_name_Hall '-P 2ybc'\n",
       "P 21/c", "-P 2ybc", true},
      {"_symmetry_space_group_name_H-M\n_cell_volume 5\n", "", "", true},
  };
  for (const auto& c : cases) {
    auto r = ReadText(std::string("data_t\n") + c.text);
    EXPECT_EQ(Field(r->hmText), Padded(c.hm)) << c.text;
    EXPECT_EQ(Field(r->hallText), Padded(std::string("HALL ") + c.hall)) << c.text;
    EXPECT_EQ(static_cast<bool>(r->hasHMTag), c.hmTag) << c.text;
  }
}

TEST(CifReaderSymmetry, SymbolsExpandIntoOperations) {
  auto r = ReadText("data_t\n_symmetry_space_group_name_H-M 'P 21/c'\n");
  EXPECT_TRUE(r->hasSymmetry);
  EXPECT_EQ(r->symCount, 4);
  // An unknown H-M with a valid Hall symbol takes the Hall symbol.
  r = ReadText(
      "data_t\n_symmetry_space_group_name_H-M 'Q 9'\n_symmetry_space_group_name_Hall '-P 1'\n");
  EXPECT_EQ(r->symCount, 2);
  r = ReadText("data_t\n_symmetry_space_group_name_H-M 'P n n n'\n");
  EXPECT_EQ(r->symCount, 8);
  EXPECT_EQ(Field(r->hmText), Padded("P n n n"));
  r = ReadText("data_t\n_cell_length_a 1\n");
  EXPECT_FALSE(r->hasSymmetry);
  EXPECT_EQ(r->symCount, 0);
}

TEST(CifReaderSymmetry, RhombohedralCellTakesRhombohedralSetting) {
  const std::string cell =
      "_cell_length_a 9.459\n_cell_length_b 9.459\n_cell_length_c 9.459\n"
      "_cell_angle_alpha 94.07\n_cell_angle_beta 94.07\n_cell_angle_gamma 94.07\n";
  auto r = ReadText("data_t\n" + cell + "_symmetry_space_group_name_H-M 'R -3 m'\n");
  EXPECT_EQ(r->symCount, 12);
  for (int i = 0; i < r->symCount; ++i) EXPECT_EQ(r->symTranslations[i], (Vec3f{0, 0, 0})) << i;
  EXPECT_EQ(Field(r->hmText), Padded("R -3 m"));
  // On hexagonal axes the same symbol keeps its centring.
  r = ReadText(
      "data_t\n_cell_length_a 13.7\n_cell_length_b 13.7\n_cell_length_c 14.8\n"
      "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n"
      "_symmetry_space_group_name_H-M 'R -3 m'\n");
  EXPECT_EQ(r->symCount, 36);
}

TEST(CifReaderSymmetry, SymopLoopWhenNoSymbolGivesOperations) {
  auto r = ReadText(
      "data_t\nloop_\n_space_group_symop_id\n_space_group_symop_operation_xyz\n"
      "1 '-x, y+1/2, -z+1/2'\n2 'x, y, z'\n3 -x,-y,-z\n4 'x, -y-1/2, z-1/2'\n");
  ASSERT_TRUE(r->hasSymmetry);
  ASSERT_EQ(r->symCount, 4);
  EXPECT_EQ(r->symRotations[0], (Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  EXPECT_EQ(r->symTranslations[0], (Vec3f{0, 0, 0}));
  EXPECT_EQ(r->symRotations[1], (Mat3f{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}));
  EXPECT_EQ(r->symTranslations[1], (Vec3f{0, 0.5f, 0.5f}));
  EXPECT_EQ(r->symTranslations[3], (Vec3f{0, 0.5f, 0.5f}));  // reduced into [0, 1)
  EXPECT_FALSE(r->hasHMTag);

  // Older name, forms such as 1/2+X and x-y.
  r = ReadText(
      "data_t\nloop_\n_symmetry_equiv_pos_as_xyz\n+X,+Y,+Z\n-Y,X-Y,1/3+Z\n-X+Y,-X,2/3+Z\n");
  EXPECT_EQ(r->symCount, 3);

  // Refused: malformed, identity missing, not a group, translation not in twelfths.
  for (const char* ops :
       {"'x,y,z'\n'-x,y+1/2'\n", "'-x,-y,-z'\n'x,y+1/2,z'\n", "'x,y,z'\n'-y,x,z'\n",
        "'x,y,z'\n'-x,-y,z+1/5'\n", "'x,y,z'\n'2x,y,z'\n", "'x,y,z'\n'x,y,z'\n"}) {
    r = ReadText(std::string("data_t\nloop_\n_space_group_symop_operation_xyz\n") + ops);
    EXPECT_FALSE(r->hasSymmetry) << ops;
    EXPECT_EQ(r->symCount, 0) << ops;
  }
  // A symbol that expands wins over the loop.
  r = ReadText(
      "data_t\n_symmetry_space_group_name_H-M 'P -1'\nloop_\n_symmetry_equiv_pos_as_xyz\n"
      "x,y,z\n");
  EXPECT_EQ(r->symCount, 2);
}

// ---- Atoms ----

TEST(CifReaderAtoms, RowValuesDefaultsAndConversions) {
  auto r = ReadText(
      "data_t\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
      "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
      "Fe1 Fe3+ 0.1 0.2 0.3 0.015\nO12a ? .5 0.25(3) -0.125 ?\n");
  ASSERT_TRUE(r->hasAtoms);
  ASSERT_EQ(r->atomCount, 2);
  const AtomSite& fe = r->atoms[0];
  EXPECT_EQ(fe.label, "Fe1");
  EXPECT_EQ(fe.typeSymbol, "Fe");
  EXPECT_FLOAT_EQ(fe.x, 0.1f);
  EXPECT_FLOAT_EQ(fe.y, 0.2f);
  EXPECT_FLOAT_EQ(fe.z, 0.3f);
  EXPECT_FLOAT_EQ(fe.uIso, 0.015f);
  EXPECT_EQ(fe.occupancy, 1.0f);
  EXPECT_EQ(fe.multiplicity, 0);
  EXPECT_EQ(fe.anisotropic, 0);
  EXPECT_EQ(r->atoms[1].typeSymbol, "O");  // "?" as type: taken from the label
  EXPECT_FLOAT_EQ(r->atoms[1].y, 0.25f);
  EXPECT_FLOAT_EQ(r->atoms[1].uIso, 0.02f);  // "?" keeps the default

  r = ReadText(
      "data_t\nloop_\n_atom_site_label\n_atom_site_B_iso_or_equiv\n_atom_site_occupancy\n"
      "_atom_site_symmetry_multiplicity\nSi4 1.5 0.5 4\nO12a ? . ?\n");
  ASSERT_EQ(r->atomCount, 2);
  EXPECT_FLOAT_EQ(r->atoms[0].uIso, 1.5f / 78.95683f);
  EXPECT_FLOAT_EQ(r->atoms[0].occupancy, 0.5f);
  EXPECT_EQ(r->atoms[0].multiplicity, 4);
  EXPECT_EQ(r->atoms[0].typeSymbol, "Si");  // from the label
  EXPECT_EQ(r->atoms[1].typeSymbol, "O");
  // An unknown B leaves the default U, not the default divided by 8 pi^2.
  EXPECT_FLOAT_EQ(r->atoms[1].uIso, 0.02f);
  EXPECT_EQ(r->atoms[1].occupancy, 1.0f);
}

TEST(CifReaderAtoms, ColumnsByTagQuotedValuesAndTextFields) {
  // z, x, y in an unusual order, a quoted label, a text field and a quoted
  // value with blanks in other columns: every row still reads right.
  auto r = ReadText(
      "data_t\nloop_\n_atom_site_label\n_atom_site_fract_z\n_atom_site_note\n"
      "_atom_site_fract_x\n_atom_site_fract_y\n"
      "C1 0.3 'block's note' 0.1 0.2\n'N 2' 0.6\n;\nlong note\nwith lines\n;\n0.4 0.5\n"
      "O3 0.9 \"it's\" 0.7 0.8\n");
  ASSERT_EQ(r->atomCount, 3);
  EXPECT_EQ(r->atoms[1].label, "N 2");
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(r->atoms[i].x, 0.1f + 0.3f * i) << i;
    EXPECT_FLOAT_EQ(r->atoms[i].y, 0.2f + 0.3f * i) << i;
    EXPECT_FLOAT_EQ(r->atoms[i].z, 0.3f + 0.3f * i) << i;
  }
  // Without coordinates the atoms sit at 0.
  r = ReadText("data_t\nloop_\n_atom_site_label\nC1\nC2\n");
  EXPECT_EQ(r->atomCount, 2);
  EXPECT_EQ(r->atoms[1].x, 0.0f);
}

TEST(CifReaderAtoms, AnisotropicTermsByTag) {
  const std::string atoms =
      "data_t\nloop_\n_atom_site_label\n_atom_site_U_iso_or_equiv\n"
      "C10A12 0.05\nC1 0.03\nC10 0.04\nO1 0.01\n";
  // The order most refinement programs write: U11 U22 U33 U23 U13 U12.
  auto r =
      ReadText(atoms +
               "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
               "_atom_site_aniso_U_33\n_atom_site_aniso_U_23\n_atom_site_aniso_U_13\n"
               "_atom_site_aniso_U_12\n"
               "C10 11 22 33 23 13 12\nC1 1.1 2.2 3.3 2.3 1.3 1.2\nC10A12 .11 .22 .33 .23 .13 .12\n"
               "X9 9 9 9 9 9 9\n");
  ASSERT_EQ(r->atomCount, 4);
  EXPECT_EQ(r->atoms[0].label, "C10A1");
  const float c10a[6] = {0.11f, 0.22f, 0.33f, 0.12f, 0.13f, 0.23f};
  const float c1[6] = {1.1f, 2.2f, 3.3f, 1.2f, 1.3f, 2.3f};
  for (int k = 0; k < 6; ++k) {
    EXPECT_FLOAT_EQ(r->atoms[0].uAniso[k], c10a[k]) << k;
    EXPECT_FLOAT_EQ(r->atoms[1].uAniso[k], c1[k]) << k;
    EXPECT_FLOAT_EQ(r->atoms[2].uAniso[k], c1[k] * 10) << k;
  }
  EXPECT_EQ(r->atoms[1].anisotropic, 1);
  EXPECT_EQ(r->atoms[1].uIso, 0.0f);
  EXPECT_EQ(r->atoms[3].anisotropic, 0);  // no row for O1; X9 matches nothing
  EXPECT_FLOAT_EQ(r->atoms[3].uIso, 0.01f);

  // The CIF order and the B form; the aniso loop may come first.
  r = ReadText(
      "data_t\nloop_\n_atom_site_aniso_label\n_atom_site_aniso_B_11\n_atom_site_aniso_B_22\n"
      "_atom_site_aniso_B_33\n_atom_site_aniso_B_12\n_atom_site_aniso_B_13\n_atom_site_aniso_B_23\n"
      "C1 1 2 3 4 5 6\n" +
      std::string("loop_\n_atom_site_label\nC1\n"));
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(r->atoms[0].uAniso[k], (k + 1) / 78.95683f) << k;

  // More aniso rows than atoms: ignored as a whole. Five of six U columns: nothing read.
  r = ReadText(
      "data_t\nloop_\n_atom_site_label\nC1\nloop_\n_atom_site_aniso_label\n"
      "_atom_site_aniso_U_11\nC1 0.1\nC1 0.2\n");
  EXPECT_EQ(r->atoms[0].anisotropic, 0);
  r = ReadText(
      "data_t\nloop_\n_atom_site_label\nC1\nloop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n"
      "_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n"
      "C1 1 2 3 4 5\n");
  EXPECT_EQ(r->atoms[0].anisotropic, 0);
}

// ---- Reflections ----

TEST(CifReaderReflections, IndicesAmplitudesAndPhases) {
  auto r = ReadText(
      "data_t\nloop_\n_refln_index_l\n_refln_F_squared_meas\n_refln_index_h\n_refln_F_calc\n"
      "_refln_index_k\n_refln_phase_calc\n"
      "3 16.0 1 4.5 2 360\n-1 -4.0 0 0 0 0\n0 ? 2 1e1 0 180.5\n");
  ASSERT_EQ(r->reflectionCount, 3);
  EXPECT_TRUE(r->hasReflections);
  EXPECT_EQ(r->reflectionHkl[0], (Vec3i{1, 2, 3}));
  EXPECT_EQ(r->reflectionHkl[1], (Vec3i{0, 0, -1}));
  ASSERT_EQ(r->fObs.size(), 3u);
  EXPECT_FLOAT_EQ(r->fObs[0], 4.0f);
  EXPECT_EQ(r->fObs[1], 0.0f);  // negative F squared
  EXPECT_EQ(r->fObs[2], 0.0f);
  EXPECT_FLOAT_EQ(r->fCalc[2], 10.0f);
  EXPECT_FLOAT_EQ(r->phases[0], 360.0f);  // phases as read, 0 to 360 included
  EXPECT_FLOAT_EQ(r->phases[2], 180.5f);

  // F instead of F squared, and the squared calculated form.
  r = ReadText(
      "data_t\nloop_\n_refln_index_h _refln_index_k _refln_index_l _refln_F_meas "
      "_refln_F_squared_calc\n1 0 0 7.5 9\n");
  EXPECT_FLOAT_EQ(r->fObs[0], 7.5f);
  EXPECT_FLOAT_EQ(r->fCalc[0], 3.0f);
  EXPECT_TRUE(r->phases.empty());

  // Phases without amplitudes offer no reflections; incomplete indices give none.
  r = ReadText(
      "data_t\nloop_\n_refln_index_h _refln_index_k _refln_index_l _refln_phase_calc\n1 0 0 90\n");
  EXPECT_EQ(r->reflectionCount, 1);
  EXPECT_FALSE(r->hasReflections);
  r = ReadText("data_t\nloop_\n_refln_index_h _refln_index_k _refln_F_meas\n1 0 5\n");
  EXPECT_EQ(r->reflectionCount, 0);
  EXPECT_FALSE(r->hasReflections);
}

TEST(CifReaderFiles, CrlfFileReadsLikeUnixFile) {
  const std::string unix =
      std::string("data_crlf\n") + CellLines +
      "_symmetry_space_group_name_H-M P-1\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
      "_atom_site_fract_y\n_atom_site_fract_z\nC1 0.1 0.2 0.3\nN1 0.4 0.5 0.6\n"
      "loop_\n_refln_index_h _refln_index_k _refln_index_l _refln_F_meas\n1 1 1 5\n";
  std::string crlf;
  for (char c : unix) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  auto a = ReadText(unix);
  auto b = ReadText(crlf);
  EXPECT_EQ(b->BlockName(0), "crlf");
  EXPECT_EQ(a->cell, b->cell);
  EXPECT_EQ(Field(b->hmText), Padded("P-1"));
  EXPECT_EQ(b->symCount, 2);
  ASSERT_EQ(b->atomCount, 2);
  EXPECT_EQ(b->atoms[1].label, "N1");
  EXPECT_FLOAT_EQ(b->atoms[1].z, 0.6f);
  EXPECT_EQ(b->reflectionCount, 1);
  EXPECT_FLOAT_EQ(b->fObs[0], 5.0f);
}

TEST(CifReaderFiles, TruncatedFilesReadWhatIsThere) {
  // Cut the real file at many places: every read stays inside the text and
  // the counts never exceed those of the whole file.
  auto full = ReadCifFile(DataPath("ntd106c_P-1/P-1.cif"));
  ASSERT_TRUE(full);
  const std::string text(full->text.begin(), full->text.end() - 1);
  for (std::size_t cut = 7; cut < text.size(); cut += 97) {
    auto r = ReadText(text.substr(0, cut));
    EXPECT_LE(r->atomCount, 42) << cut;
    EXPECT_LE(r->symCount, 2) << cut;
  }
}

TEST(CifReaderFiles, DamagedFilesStayInsideTheText) {
  // Quotes, text-field starts, comments and zero bytes scattered through a
  // real file: reading must neither crash nor run past the text.
  auto full = ReadCifFile(DataPath("cod2004924_P21c/structure.cif"));
  ASSERT_TRUE(full);
  const std::string text(full->text.begin(), full->text.end() - 1);
  const char noise[] = {'\'', '"', ';', '\n', '#', '_', ' ', '\0', '\r'};
  unsigned state = 12345;
  auto next = [&state] { return state = state * 1103515245u + 12345u, (state >> 8); };
  for (int trial = 0; trial < 60; ++trial) {
    std::string damaged = text;
    for (int k = 0; k < 1 + trial % 6; ++k) damaged[next() % damaged.size()] = noise[next() % 9];
    damaged.resize(damaged.size() - next() % 200);
    auto r = ReadText(damaged);
    EXPECT_LE(r->atomCount, 29 * 4) << trial;
    EXPECT_LE(r->symCount, MaxSymOps) << trial;
    for (const AtomSite& a : r->atoms) EXPECT_LE(a.label.size(), MaxAtomLabel);
  }
}

TEST(CifReaderFiles, ReadingAnotherBlockStartsAfresh) {
  auto r = ReaderFromText(
      "data_a\n_symmetry_space_group_name_H-M 'P -1'\nloop_\n_atom_site_label\nC1\n"
      "data_b\nloop_\n_refln_index_h _refln_index_k _refln_index_l _refln_F_meas\n1 0 0 3\n");
  r->ReadBlock();
  EXPECT_EQ(r->atomCount, 1);
  r->currentBlock = 1;
  r->ReadBlock();
  EXPECT_EQ(TrimmedSymbol(r->hmText), "");
  EXPECT_FALSE(r->hasHMTag || r->hasSymmetry || r->hasAtoms);
  EXPECT_EQ(r->atomCount, 0);
  EXPECT_EQ(r->reflectionCount, 1);
}

}  // namespace zelka
