#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"

namespace zelka {

namespace {

const std::string Structure = std::string(ZELKA_TEST_DATA) + "/ntd106c_P-1/P-1.cif";

std::string OutputPath(const std::string& name) {
  return ::testing::TempDir() + "zelka_convert_" + std::to_string(::getpid()) + "_" + name;
}

/// The part of `info --json` that a CIF written by Zelka must reproduce: the
/// cell, then from the space-group number on (the symbols may come back in the
/// table's spelling, and a Hall symbol the file lacked is added).
std::string CrystalPart(const std::string& json) {
  const auto cell = json.find("\"cell\"");
  const auto symbols = json.find("\"hm\"");
  const auto from = json.find("\"space_group_number\"");
  const auto to = json.find("\"reflections\"");
  if (cell == std::string::npos || symbols == std::string::npos || from == std::string::npos ||
      to == std::string::npos)
    return json;
  return json.substr(cell, symbols - cell) + json.substr(from, to - from);
}

TEST(CliConvert, CifReadsBackWithTheSameCrystal) {
  const std::string out = OutputPath("p1.cif");
  const CliResult r = RunCli({"convert", Structure, "--cif", out});
  ASSERT_EQ(r.status, 0) << r.err;
  const CliResult original = RunCli({"info", Structure, "--json"});
  const CliResult written = RunCli({"info", out, "--json"});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_NE(written.out.find("\"aniso\":true"), std::string::npos);
  EXPECT_EQ(CrystalPart(written.out), CrystalPart(original.out));
  std::filesystem::remove(out);
}

TEST(CliConvert, AtomFileOfAChosenBlock) {
  const std::string out = OutputPath("multi.atm");
  const CliResult r =
      RunCli({"convert", std::string(ZELKA_TEST_DATA) + "/awkward/finalcif_multi.cif", "--block",
              "1", "--atm", out});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = FileBytes(out);
  EXPECT_EQ(text.rfind("1000007", 0), 0u) << text;
  EXPECT_NE(text.find("\r\n   6 0 0 0 0 0 1\r\nC 1 2/c 1            x         y "),
            std::string::npos);
  EXPECT_NE(text.find("\r\n\r\nLATTICE \r\n"), std::string::npos);
  std::filesystem::remove(out);
}

TEST(CliConvert, FailuresAreReportedAndKeepTheOldFile) {
  const std::string out = OutputPath("kept.cif");
  { std::ofstream(out) << "old"; }
  // Reflections only: the save commands would not be offered.
  const CliResult noAtoms =
      RunCli({"convert", std::string(ZELKA_TEST_DATA) + "/ntd106c_P-1/P-1.fcf", "--cif", out});
  EXPECT_EQ(noAtoms.status, 1);
  EXPECT_NE(noAtoms.err.find("no atoms"), std::string::npos) << noAtoms.err;

  const CliResult unwritable = RunCli({"convert", Structure, "--cif", out + ".missing/x.cif"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err.rfind("zelka-cli convert: " + out + ".missing/x.cif: ", 0), 0u)
      << unwritable.err;
  const CliResult full = RunCli({"convert", Structure, "--atm", "/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err.rfind("zelka-cli convert: /dev/full: ", 0), 0u) << full.err;

  const CliResult unreadable = RunCli({"convert", out + ".absent", "--cif", out});
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.err.rfind("zelka-cli convert: " + out + ".absent: ", 0), 0u)
      << unreadable.err;
  EXPECT_EQ(RunCli({"convert", Structure, "--block", "7", "--cif", out}).status, 1);
  EXPECT_EQ(FileBytes(out), "old");
  std::filesystem::remove(out);
}

TEST(CliConvert, NeedsExactlyOneOutput) {
  EXPECT_EQ(RunCli({"convert", Structure}).status, 2);
  EXPECT_EQ(RunCli({"convert", Structure, "--atm", "a.atm", "--cif", "a.cif"}).status, 2);
  EXPECT_EQ(RunCli({"convert", "--cif", "a.cif"}).status, 2);
  EXPECT_EQ(RunCli({"convert", Structure, "--grid", "0.2", "--cif", "a.cif"}).status, 2);
  EXPECT_FALSE(std::filesystem::exists("a.cif"));
  const CliResult help = RunCli({"convert", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--atm OUT"), std::string::npos);
}

}  // namespace

}  // namespace zelka
