// Loading a refinement's files, and the texts a CIF embeds, into the model.
#include <gtest/gtest.h>

#include <string>

#include "cif_test_support.h"
#include "files/refinement_loading.h"
#include "core/structure_loading.h"

namespace zelka {

namespace {

const char* const CifHead =
    "data_emb\n"
    "_cell_length_a 5.4\n_cell_length_b 5.4\n_cell_length_c 5.4\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
    "_space_group_name_H-M_alt 'P 1'\n"
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
    "_atom_site_fract_y\n_atom_site_fract_z\nNa1 Na 0 0 0\n";  // 15 lines

}  // namespace

TEST(RefinementLoading, ResBringsTheHklBesideIt) {
  MapModel model;
  AtomList atoms;
  LoadReport report;
  const Status loaded =
      LoadStructure({DataPath("NTD51a_P21c/NTD51a.res"), 0, ""}, model, atoms, &report);
  ASSERT_TRUE(loaded) << loaded.reason();
  EXPECT_TRUE(report.warnings.empty());
  EXPECT_EQ(atoms.count(), 64);
  EXPECT_EQ(model.crystal.operationCount(), 4);
  EXPECT_EQ(model.crystal.dataName, "NTD51a");
  EXPECT_EQ(model.intensities.count(), 4470);
  // The scale comes from the .res file.
  EXPECT_DOUBLE_EQ(*model.refinement.scale, 0.14585);
}

TEST(RefinementLoading, APublishedCifCarriesItsDetailsAndRows) {
  MapModel model;
  AtomList atoms;
  LoadReport report;
  const Status loaded =
      LoadStructure({DataPath("embedded/CsSnCl3_Pm-3m.cif"), 0, ""}, model, atoms, &report);
  ASSERT_TRUE(loaded) << loaded.reason();
  EXPECT_EQ(atoms.count(), 4);  // from _atom_site
  EXPECT_EQ(model.intensities.count(), 759);
  EXPECT_DOUBLE_EQ(*model.refinement.extinction, 0.082247);
  EXPECT_DOUBLE_EQ(*model.refinement.scale, 0.48254);
  EXPECT_DOUBLE_EQ(*model.refinement.wavelength, 0.71073);

  // A reflection file named beside it replaces the embedded rows.
  const Status replaced = LoadStructure({DataPath("embedded/CsSnCl3_Pm-3m.cif"), 0,
                                         DataPath("NTD51a_P21c/NTD51a.hkl")},
                                        model, atoms, &report);
  ASSERT_TRUE(replaced) << replaced.reason();
  EXPECT_EQ(model.intensities.count(), 4470);
}

TEST(RefinementLoading, UnusableEmbeddedTextsAreSkippedWithTheirLine) {
  const TempFile cif(std::string(CifHead) +
                     "_shelx_res_file\n;\nTITL x\nCELL 0.7 5.4 5.4\n;\n"       // CELL on line 19
                     "_shelx_hkl_file\n;\n   1   0   0   12.00    1.00\n"
                     "   2   0   0   oops\n;\n");                              // line 24
  MapModel model;
  AtomList atoms;
  LoadReport report;
  const Status loaded = LoadStructure({cif.path, 0, ""}, model, atoms, &report);
  // Unusable embedded texts only add warnings; the structure from _atom_site still loads.
  ASSERT_TRUE(loaded) << loaded.reason();
  EXPECT_EQ(atoms.count(), 1);
  std::string warning;
  for (const std::string& w : report.warnings) warning += w + "\n";
  EXPECT_NE(warning.find("_shelx_res_file are not used: " + cif.path + ":19: CELL needs"),
            std::string::npos)
      << warning;
  EXPECT_NE(warning.find("_shelx_hkl_file are not used: " + cif.path + ":24: expected a reflection"),
            std::string::npos)
      << warning;
  // The rejected HKL text contributes no intensities, not even its good first row.
  EXPECT_TRUE(model.intensities.empty());
}

TEST(RefinementLoading, AnEmbeddedListingGivesTheReflections) {
  // An FCF inside a text field, itself a CIF with its own data_ line.
  const TempFile cif(std::string(CifHead) +
                     "_shelx_fcf_file\n;\ndata_inner\nloop_\n_refln_index_h\n_refln_index_k\n"
                     "_refln_index_l\n_refln_F_squared_calc\n_refln_F_squared_meas\n"
                     "_refln_F_squared_sigma\n_refln_observed_status\n"
                     " 1 0 0 100.0 104.0 2.0 o\n 1 1 0 25.0 23.0 1.0 o\n;\n");
  MapModel model;
  AtomList atoms;
  const Status loaded = LoadStructure({cif.path, 0, ""}, model, atoms);
  ASSERT_TRUE(loaded) << loaded.reason();
  EXPECT_EQ(atoms.count(), 1);
  // An embedded listing fills model.reflections rather than model.intensities.
  ASSERT_EQ(model.reflections.count(), 2);
  EXPECT_EQ(model.reflections.hkl[1], (Vec3i{1, 1, 0}));
  // The F_squared_meas column gives the listing observed values.
  EXPECT_TRUE(model.reflections.HasFobs());
}

TEST(RefinementLoading, OnlyRowsOfNumbersAreReadAsAnHklFile) {
  // A CIF is recognised by its content, even when its name ends in .hkl.
  EXPECT_TRUE(LooksLikeCif(DataPath("cu3182_P212121/cu3182Isup2.hkl")));  // a CIF named .hkl
  EXPECT_FALSE(LooksLikeCif(DataPath("NTD51a_P21c/NTD51a.hkl")));
}

}  // namespace zelka
