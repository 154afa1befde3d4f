#include "files/atom_file_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "writer_test_support.h"

namespace zelka {

using namespace writer_test;

namespace {

std::string AtomText(const AtomList& atoms, const MapModel& model) {
  std::ostringstream out;
  EXPECT_TRUE(WriteAtoms(atoms, model, out));
  return out.str();
}

const char* const ExpectedSmallAtomFile =
    "test                          \r\n"
    "   2 0 0 0 0 0 1\r\n"
    "P 1 21/c 1           x         y         z       Biso      N    Anis\r\n"
    "Fe1    Fe       0.100000  0.200000  0.300000  1.184352   4.00000 0  0\r\n"
    "                 0.0       0.0       0.0       0.0       0.0\r\n"
    "O1     O        0.250000 -0.125000  0.500000  0.000000   2.00000 1  0\r\n"
    "                 0.0       0.0       0.0       0.0       0.0\r\n"
    "      0.004526  0.002846  0.002818  0.000535 -0.000933  0.000220\r\n"
    "       0.0       0.0       0.0       0.0       0.0       0.0\r\n"
    "\r\n"
    "LATTICE \r\n"
    "   7.50000  10.20000   9.10000  90.00000 105.30000  90.00000";

TEST(AtomFileWriterTest, WritesIsotropicAndAnisotropicAtomsExactly) {
  EXPECT_EQ(AtomText(SmallAtoms(), SmallModel()), ExpectedSmallAtomFile);
}

TEST(AtomFileWriterTest, NamesTheHallSymbolWhenTheBlockHadNoHMTag) {
  MapModel model = SmallModel();
  model.crystal.hasHMSymbol = 0;
  const std::string text = AtomText(SmallAtoms(), model);
  // "HALL", the 20-character field, then the column heading.
  EXPECT_NE(text.find("\r\nHALL -P 2ybc              x         y "), std::string::npos) << text;
}

TEST(AtomFileWriterTest, LongLabelsAreCutToTheLabelColumn) {
  AtomList atoms = SmallAtoms();
  atoms.sites[0].label = "C1-2_1";
  const std::string text = AtomText(atoms, SmallModel());
  // The same columns as the five-character label of the small file.
  EXPECT_NE(text.find("\r\nC1-2_  Fe       0.100000  0.200000"), std::string::npos) << text;
}

TEST(AtomFileWriterTest, IsotropicListHasNoCoefficientLines) {
  AtomList atoms = SmallAtoms();
  RemoveSite(atoms, 1);
  const std::string text = AtomText(atoms, SmallModel());
  EXPECT_EQ(text.find("0.0       0.0       0.0       0.0       0.0       0.0"), std::string::npos);
  EXPECT_NE(text.find("   1 0 0 0 0 0 1\r\n"), std::string::npos);
}

TEST(AtomFileWriterTest, BetasFollowTheReciprocalCell) {
  // Orthogonal cell: beta11 = 2 pi^2 U11 / a^2.
  const std::array<float, 6> beta =
      AnisotropicBetas({0.01f, 0.02f, 0.03f, 0, 0, 0}, {5.0f, 10.0f, 20.0f, 90, 90, 90});
  EXPECT_NEAR(beta[0], 19.739208f * 0.01f / 25, 1e-7);
  EXPECT_NEAR(beta[1], 19.739208f * 0.02f / 100, 1e-7);
  EXPECT_NEAR(beta[2], 19.739208f * 0.03f / 400, 1e-7);
  EXPECT_NEAR(beta[3], 0, 1e-9);
}

TEST(AtomFileWriterTest, StopsAtTheFirstFailedAtomLine) {
  // Room for the header and part of the first atom only.
  FailingBuffer buffer(150);
  std::ostream out(&buffer);
  EXPECT_FALSE(WriteAtoms(SmallAtoms(), SmallModel(), out));
  EXPECT_EQ(buffer.accepted().find("O1"), std::string::npos);
}

TEST(AtomFileWriterTest, RefusesCoefficientsFromACellWithoutVolume) {
  MapModel model = SmallModel();
  model.crystal.SetCell({5, 5, 5, 90, 90, 180});
  std::ostringstream out;
  EXPECT_FALSE(WriteAtoms(SmallAtoms(), model, out));
  AtomList isotropic = SmallAtoms();
  RemoveSite(isotropic, 1);
  EXPECT_TRUE(WriteAtoms(isotropic, model, out));
}

TEST(AtomFileWriterTest, WritesTheFileAndKeepsTheOldOneOnFailure) {
  ScratchFolder folder("atm");
  const std::string path = (folder / "small.atm").string();
  ASSERT_TRUE(WriteAtomFile(SmallAtoms(), SmallModel(), path).ok());
  EXPECT_EQ(ReadWhole(path), ExpectedSmallAtomFile);

  MapModel flat = SmallModel();
  flat.crystal.SetCell({5, 5, 5, 0, 0, 0});
  EXPECT_FALSE(WriteAtomFile(SmallAtoms(), flat, path).ok());
  EXPECT_EQ(ReadWhole(path), ExpectedSmallAtomFile);
  EXPECT_EQ(folder.EntryCount(), 1u);

  EXPECT_FALSE(WriteAtomFile(SmallAtoms(), SmallModel(), (folder / "missing/small.atm").string()).ok());
}

TEST(AtomFileWriterTest, FullDeviceIsAFailure) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_FALSE(WriteAtomFile(SmallAtoms(), SmallModel(), "/dev/full").ok());
}

}  // namespace

}  // namespace zelka
