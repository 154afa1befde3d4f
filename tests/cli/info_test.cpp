#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "cli_run.h"

namespace zelka {

namespace {

std::string Data(const std::string& name) { return std::string(ZELKA_TEST_DATA) + "/" + name; }

/// The number after "key: " on its line of the text output, or -1.
int Count(const std::string& out, const std::string& key) {
  const auto p = out.find("\n" + key + ": ");
  return p == std::string::npos ? -1 : std::stoi(out.substr(p + key.size() + 3));
}

std::string WriteTemp(const std::string& bytes) {
  static int serial = 0;
  const std::string path = ::testing::TempDir() + "zelka_info_" + std::to_string(::getpid()) + "_" +
                           std::to_string(++serial) + ".cif";
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace

TEST(CliInfo, EveryDataFileReads) {
  struct Case {
    const char* file;
    int symops, atoms, reflections;
  } cases[] = {
      {"ntd106c_P-1/P-1.cif", 2, 42, 0},
      {"ntd106c_P-1/P-1.fcf", 2, 0, 3174},
      {"sucrose_P21/sucrose.cif", 2, 45, 0},
      {"sucrose_P21/sucrose.fcf", 2, 0, 3318},
      {"cod2004924_P21c/structure.cif", 4, 29, 0},
      {"cod2004924_P21c/calculated.fcf", 4, 0, 3102},
      {"cod2013551_P-3m1/structure.cif", 12, 2, 0},
      {"cod2013551_P-3m1/calculated.fcf", 12, 0, 221},
      {"porous/CHA_SI.cif", 12, 5, 0},
      {"porous/CHA_SI.calculated.fcf", 12, 0, 651},
      {"porous/IRMOF-1.cif", 192, 7, 0},
      {"porous/IRMOF-1.calculated.fcf", 192, 0, 942},
      {"porous/MFI_SI.cif", 8, 38, 0},
      {"awkward/diffpy_TeI.cif", 8, 4, 0},
      {"awkward/diffpy_badspacegroup.cif", 4, 12, 0},
      {"awkward/diffpy_curlybrackets.cif", 16, 4, 0},
      {"awkward/diffpy_customsg.cif", 12, 2, 0},  // a loop of 6 completed to P 63 m c
      {"awkward/finalcif_multi.cif", 4, 58, 0},
  };
  for (const auto& c : cases) {
    const CliResult r = RunCli({"info", Data(c.file)});
    EXPECT_EQ(r.status, 0) << c.file << "\n" << r.err;
    EXPECT_EQ(Count(r.out, "symops"), c.symops) << c.file;
    EXPECT_EQ(Count(r.out, "atoms"), c.atoms) << c.file;
    EXPECT_EQ(Count(r.out, "reflections"), c.reflections) << c.file;
    EXPECT_TRUE(r.err.empty()) << c.file;
  }
}

// The refinement that wrote CaF2.fcf (LIST 6) reports R1 0.0128; a k fitted
// to its Fobs and Fcalc (1.0065) would give 0.0143.
TEST(CliInfo, ARefinementsListingKeepsItsScale) {
  const CliResult r = RunCli({"info", Data("CaF2_Fm-3m/CaF2.fcf")});
  ASSERT_EQ(r.status, 0) << r.err;
  auto fields = OutputFields(r.out);
  EXPECT_EQ(fields["k"], "1") << r.out;
  EXPECT_NEAR(std::stod(fields["R1"]), 0.0128, 0.0005) << r.out;
}

TEST(CliInfo, SaysHowManyUniqueReflectionsAnUnmergedListHolds) {
  const CliResult r = RunCli({"info", Data("unmerged_P2c/low_order.cif")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Count(r.out, "reflections"), 2405);
  EXPECT_EQ(Count(r.out, "unique reflections"), 204) << r.out;
  const CliResult j = RunCli({"info", Data("unmerged_P2c/low_order.cif"), "--json"});
  EXPECT_NE(j.out.find("\"reflections\":2405,"), std::string::npos) << j.out;
  EXPECT_NE(j.out.find("\"unique_reflections\":204,"), std::string::npos) << j.out;
}

TEST(CliInfo, ASmallCompleteCifReads) {
  // 254 bytes: a whole structure, however short.
  const CliResult r = RunCli({"info", Data("awkward/tiny_Cu.cif")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("cell: 3.6150 3.6150 3.6150 90.0000 90.0000 90.0000\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(Count(r.out, "symops"), 192);
  EXPECT_EQ(Count(r.out, "atoms"), 1);
}

TEST(CliInfo, DottedTagSpellingsRead) {
  // The same structure with current (dotted) and older tag spellings.
  const CliResult dotted = RunCli({"info", Data("ddlm/C2c_dotted.cif")});
  const CliResult plain = RunCli({"info", Data("ddlm/C2c_without_O2.cif")});
  ASSERT_EQ(dotted.status, 0) << dotted.err;
  EXPECT_NE(dotted.out.find("cell: 9.7400 8.9170 5.2500 90.0000 105.8660 90.0000\n"),
            std::string::npos)
      << dotted.out;
  EXPECT_NE(dotted.out.find("H-M: C 1 2/c 1\n"), std::string::npos) << dotted.out;
  EXPECT_EQ(Count(dotted.out, "symops"), 8);
  EXPECT_EQ(Count(dotted.out, "atoms"), 5);
  const auto atoms = [](const std::string& out) { return out.substr(out.find("\natoms: ")); };
  EXPECT_EQ(atoms(dotted.out), atoms(plain.out));
}

TEST(CliInfo, TextShowsBlocksOffersAndAtoms) {
  const CliResult r = RunCli({"info", Data("awkward/finalcif_multi.cif"), "--block", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("blocks: 3\n  00 1000006\n  01 1000007\n  02 p21c\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("block: 2 p21c\n"), std::string::npos);
  EXPECT_NE(r.out.find("offers: Lattice Symmetry Atoms\n"), std::string::npos);
  EXPECT_NE(r.out.find("cell: 10.5086 20.9035 20.5072 90.0000 94.1300 90.0000\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("H-M: P 21/c\nHall: -P 2ybc\nsymops: 4\natoms: 128\n"), std::string::npos);
  // U11 U22 U33 U12 U13 U23 from a loop written U11 U22 U33 U23 U13 U12, and
  // U_eq of them in the cell where U_iso stands.
  EXPECT_NE(r.out.find("  Ga1 Ga 0.63951 0.56174 0.23776 0.02486 1.0000 4 yes 0.02411 0.02509 "
                       "0.02491 0.00159 -0.00158 0.00000\n"),
            std::string::npos)
      << r.out.substr(0, 800);
  EXPECT_NE(r.out.find("reflections: 0 (Fobs no, Fcalc no, phases no)\n"), std::string::npos);
}

TEST(CliInfo, JsonObject) {
  CliResult r = RunCli({"info", Data("sucrose_P21/sucrose.cif"), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string& j = r.out;
  EXPECT_EQ(
      j.rfind(
          "{\"file\":\"" + Data("sucrose_P21/sucrose.cif") +
              "\",\"blocks\":[\"sucrose\"],\"block\":\"sucrose\",\"block_index\":0,"
              "\"cell\":[7.7727,8.7216,10.8637,90,102.983,90],"
              "\"hm\":\"P 1 21 1\",\"hall\":\"P 2yb\",\"space_group_number\":4,\"symops\":2,"
              "\"operations\":[\"x,y,z\",\"-x,y+1/2,-z\"],\"atoms\":[{\"label\":\"O1\","
              "\"type\":\"O\",\"x\":-0.1315,\"y\":0.9351,\"z\":0.877,\"uiso\":0.021714939,"
              "\"occupancy\":1,\"multiplicity\":2,\"aniso\":true,"
              "\"u\":[0.026,0.02,0.021,0.001,0.0092,-0]}",
          0),
      0u)
      << j.substr(0, 400);
  EXPECT_NE(j.find("],\"reflections\":0,\"fobs\":false,\"fcalc\":false,\"phases\":false,"
                   "\"unique_reflections\":0,\"k\":null,\"r1\":null,\"r1_gt\":null,\"n_gt\":null,"
                   "\"wr2\":null,\"merging\":null,\"warnings\":[]}\n"),
            std::string::npos);

  // A refinement's LIST 6 listing is on its absolute scale: k 1, and R1 of
  // its own Fobs and Fcalc (numpy on the same columns: 0.029225395).
  r = RunCli({"info", "--json", Data("sucrose_P21/sucrose.fcf")});
  EXPECT_NE(
      r.out.find("\"atoms\":[],\"reflections\":3318,\"fobs\":true,\"fcalc\":true,\"phases\":true,"
                 "\"unique_reflections\":3318,\"k\":1,\"r1\":0.029225394,"
                 "\"r1_gt\":null,\"n_gt\":null,\"wr2\":null,\"merging\":null,\"warnings\":[]}"),
      std::string::npos)
      << r.out;

  // Labels with quotes, backslashes and a byte that is not UTF-8 stay valid JSON.
  const std::string path = WriteTemp(std::string(300, '#') +
                                     "\ndata_q\"x\nloop_\n_atom_site_label\n'a\"b' c\\d e\xa0\n");
  r = RunCli({"info", path, "--json"});
  std::remove(path.c_str());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"blocks\":[\"q\\\"x\"]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"label\":\"a\\\"b\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"label\":\"c\\\\d\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"label\":\"e\\u00a0\""), std::string::npos) << r.out;
}

TEST(CliInfo, WarningsNameAtomsListedTwiceWhichTheUserMayMerge) {
  // Urea in P -4 21 m with the whole molecule listed: N2, H2 and H4 are the
  // mirror images (-x, -y, z) of N1, H1 and H3.
  const std::string file = Data("awkward/tonto_urea_duplicates.cif");
  const std::string warnings[] = {
      file + ":208: atom N2 is at the site of N1 (0.000 A from its image by -x,-y,z): the same "
             "atom listed twice?",
      file + ":211: atom H2 is at the site of H1 (0.000 A from its image by -x,-y,z): the same "
             "atom listed twice?",
      file + ":213: atom H4 is at the site of H3 (0.000 A from its image by -x,-y,z): the same "
             "atom listed twice?"};
  CliResult r = RunCli({"info", file});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Count(r.out, "atoms"), 8);
  EXPECT_NE(r.out.find("\nwarnings: 3\n  " + warnings[0] + "\n  " + warnings[1] + "\n  " +
                       warnings[2] + "\n"),
            std::string::npos)
      << r.out;

  r = RunCli({"info", file, "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(",\"warnings\":[\"" + warnings[0] + "\",\"" + warnings[1] + "\",\"" +
                       warnings[2] + "\"]}\n"),
            std::string::npos)
      << r.out;

  // Merged: the five atoms of the asymmetric unit, and the merge said.
  r = RunCli({"info", file, "--merge-duplicates"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Count(r.out, "atoms"), 5);
  for (const char* gone : {"\n  N2 ", "\n  H2 ", "\n  H4 "})
    EXPECT_EQ(r.out.find(gone), std::string::npos) << gone;
  EXPECT_NE(r.out.find("warnings: 4\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  3 atoms listed twice merged into the atom listed first\n"),
            std::string::npos)
      << r.out;

  // The map commands load the same way and say the warnings on stderr.
  r = RunCli({"map", file, "--coef", "fcalc", "--merge-duplicates"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("zelka-cli: warning: " + warnings[0]), std::string::npos) << r.err;
}

TEST(CliInfo, MalformedFilesAreRefusedWithFileAndLine) {
  const std::string cell =
      "_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\n";
  const std::pair<std::string, std::string> cases[] = {
      {"_cell_length_a 1O.0\n", ":2: _cell_length_a: '1O.0' is not a number"},
      {"loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
       "C1 0.1 0.2 0.3\nC2 0.4 0.5\nC3 0.7 0.8 0.9\n",
       ":2: the loop of _atom_site_label has 11 values, not a whole number of rows of 4"},
  };
  for (const auto& [lines, why] : cases) {
    const std::string path = WriteTemp("data_x\n" + lines + cell);
    for (const char* command : {"info", "map", "convert"}) {
      std::vector<std::string> args = {command, path};
      if (std::string(command) == "convert") args.insert(args.end(), {"--cif", path + ".out"});
      const CliResult r = RunCli(args);
      EXPECT_EQ(r.status, 1) << command;
      EXPECT_NE(r.err.find("zelka-cli " + std::string(command) + ": " + path + why),
                std::string::npos)
          << command << ": " << r.err;
      EXPECT_EQ(r.out.find("atoms:"), std::string::npos) << r.out;
    }
    std::remove(path.c_str());
  }
}

TEST(CliInfo, ErrorsAndUsage) {
  const std::string emptyFile = WriteTemp("");
  const std::string noBlock = WriteTemp("_cell_length_a 5\n");
  const std::pair<std::string, std::string> refused[] = {
      {emptyFile, "file is empty"},
      {noBlock, "no data block (a CIF starts a block with data_NAME)"},
      {"/nonexistent/zelka.cif", "cannot be read: No such file or directory"},
      {Data("awkward"), "cannot be read: it is a directory"}};
  for (const auto& [file, why] : refused) {
    const CliResult r = RunCli({"info", file});
    EXPECT_EQ(r.status, 1) << file;
    EXPECT_EQ(r.err, "zelka-cli info: " + file + ": " + why + "\n") << file;
    EXPECT_TRUE(r.out.empty()) << file;
  }
  std::remove(emptyFile.c_str());
  std::remove(noBlock.c_str());
  CliResult r = RunCli({"info", Data("awkward/gemmi_misc.cif")});
  EXPECT_EQ(r.status, 1);
  // The file, the block and why: and where to look instead.
  EXPECT_EQ(r.err.rfind("zelka-cli info: " + Data("awkward/gemmi_misc.cif") + ": block 0 (", 0), 0u)
      << r.err;
  EXPECT_NE(r.err.find(") holds no cell, symmetry, atoms or reflections"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
  EXPECT_EQ(RunCli({"info", Data("awkward/finalcif_multi.cif"), "--block", "3"}).status, 1);
  EXPECT_EQ(RunCli({"info", Data("awkward/finalcif_multi.cif"), "--block", "x"}).status, 2);
  // A blank before the sign once let a negative block through.
  for (const char* negative : {"-1", " -1", "\v-1"}) {
    r = RunCli({"info", Data("awkward/finalcif_multi.cif"), "--block", negative});
    EXPECT_EQ(r.status, 2) << negative;
    EXPECT_NE(r.err.find("--block must be a whole number"), std::string::npos) << r.err;
  }
  EXPECT_EQ(RunCli({"info", Data("awkward/finalcif_multi.cif"), "--block"}).status, 2);
  EXPECT_EQ(RunCli({"info"}).status, 2);
  EXPECT_EQ(RunCli({"info", "a.cif", "b.cif"}).status, 2);
  r = RunCli({"info", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--json"), std::string::npos);
}

}  // namespace zelka
