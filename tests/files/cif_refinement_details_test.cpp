/*
 * Tests ReadCifRefinementDetails, which takes the radiation wavelength and the per-element
 * dispersion terms from one data block of CIF text, chosen by its index. The first test reads a
 * real supplementary file through ReadTestFile and checks the exact values. The second runs a
 * table of inline texts and checks only whether a wavelength was kept and how many dispersion rows
 * survived. It then checks that the block index, not the first block, decides what is read.
 */
#include "files/cif_refinement_details.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace zelka {

namespace {

// The path is taken relative to ZELKA_TEST_DATA and read in binary. A missing or empty file
// records a failure naming the path, but the empty string is still returned, so the caller's own
// checks run on empty text.
std::string ReadTestFile(const std::string& path) {
  std::ifstream in(std::string(ZELKA_TEST_DATA) + "/" + path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_FALSE(s.str().empty()) << path;
  return s.str();
}

}  // namespace

TEST(CifRefinementDetails, WavelengthAndDispersionOfARealBlock) {
  // Quoted symbols, a description column between, the source text on its own line.
  const RefinementDetails d = ReadCifRefinementDetails(ReadTestFile("cu3182_P212121/cu3182sup1.cif"), 0);
  ASSERT_TRUE(d.wavelength.has_value());
  EXPECT_DOUBLE_EQ(*d.wavelength, 0.71073);
  // This asserts rather than expects, so a short list stops the test before dispersion[3] is
  // indexed.
  ASSERT_GE(d.dispersion.size(), 4u);
  EXPECT_EQ(d.dispersion[0].typeSymbol, "C");
  EXPECT_DOUBLE_EQ(d.dispersion[0].fPrime, 0.0033);
  EXPECT_EQ(d.dispersion[3].typeSymbol, "O");
  EXPECT_DOUBLE_EQ(d.dispersion[3].fPrime, 0.0106);
  // This block gives neither a scale nor twin details, so both stay empty instead of taking a
  // default.
  EXPECT_FALSE(d.scale.has_value());
  EXPECT_TRUE(d.twins.empty());
}

TEST(CifRefinementDetails, AbsentOrUnusableValuesAreLeftOut) {
  struct Case {
    const char* what;
    const char* text;
    bool wavelength;
    // terms is the number of dispersion rows kept. In "unknown values", Cu has '.' for both terms
    // and is dropped, while O with 0.011(2) is kept, giving 1. In the DDLm case, the quoted '_x y'
    // in the description column is a value, not a tag, so the Cu row still counts.
    std::size_t terms;
  };
  for (const Case& c : {
           Case{"unknown values", "data_a\n_diffrn_radiation_wavelength ?\nloop_\n_atom_type_symbol\n"
                                  "_atom_type_scat_dispersion_real\n_atom_type_scat_dispersion_imag\n"
                                  "Cu . .\nO 0.011(2) 0.006\n", false, 1},
           Case{"a negative wavelength", "data_a\n_diffrn_radiation_wavelength -1.5\n", false, 0},
           Case{"no dispersion columns", "data_a\n_diffrn_radiation_wavelength 1.54184\nloop_\n"
                                         "_atom_type_symbol\nC\nO\n", true, 0},
           Case{"not CIF at all", "TITL x\nCELL 0.71 1 1 1 90 90 90\n", false, 0},
           Case{"an unterminated text field after the wavelength",
                "data_a\n_diffrn_radiation_wavelength 0.7\n_x\n;\nopen\n", true, 0},
           Case{"DDLm spelling, a comment and a quoted value like a tag",
                "data_a # c\n_diffrn_radiation.wavelength 0.7(1)\nloop_\n_atom_type.symbol\n"
                "_atom_type.description\n_atom_type.scat_dispersion_real\n"
                "_atom_type.scat_dispersion_imag\nCu '_x y' 0.3 1.2\n", true, 1},
       }) {
    // Failures inside the loop are labelled with the case's description.
    SCOPED_TRACE(c.what);
    const RefinementDetails d = ReadCifRefinementDetails(c.text, 0);
    EXPECT_EQ(d.wavelength.has_value(), c.wavelength);
    EXPECT_EQ(d.dispersion.size(), c.terms);
  }
  // The block asked for, not the first.
  const RefinementDetails second = ReadCifRefinementDetails(
      "data_a\n_diffrn_radiation_wavelength 0.7\ndata_b\n_diffrn_radiation_wavelength 1.5\n", 1);
  ASSERT_TRUE(second.wavelength.has_value());
  EXPECT_DOUBLE_EQ(*second.wavelength, 1.5);
  // Index 3 of a one-block text yields no wavelength rather than an error or the first block's
  // value.
  EXPECT_FALSE(ReadCifRefinementDetails("data_a\n_diffrn_radiation_wavelength 0.7\n", 3).wavelength);
}

}  // namespace zelka
