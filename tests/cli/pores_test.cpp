// zelka-cli pores over a list of frameworks: one result per file on several
// cores, shards that together make the whole, error rows, CSV and resume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace zelka {

namespace {

const char* const Frameworks[] = {
    "BHP/BPH_P1.cif",   "CD121/Cd121_P1.cif",   "HKUST1/HKUST1_P1.cif", "IRMOF1/IRMOF1_P1.cif",
    "MIL47V/MIL47V_P1.cif", "MOF180/MOF180_P1.cif", "ROG/ROG_P1.cif", "RON/RON_P1.cif",
    "SLIT/Slit_P1.cif", "STO/STO_P1.cif",       "WEI/WEI_P1.cif",       "ZIF8/ZIF8AP_P1.cif"};

std::vector<std::string> Paths() {
  std::vector<std::string> paths;
  for (const char* f : Frameworks) paths.push_back(std::string(ZELKA_TEST_DATA) + "/poreblazer/" + f);
  return paths;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

/// A JSON line without its timing, which differs from run to run.
std::string WithoutSeconds(const std::string& line) {
  return std::regex_replace(line, std::regex(R"(,"seconds":[0-9.]+)"), "");
}

std::vector<std::string> RunPores(std::vector<std::string> args, int expectedStatus = 0) {
  const CliResult r = RunCli(args);
  EXPECT_EQ(r.status, expectedStatus) << r.err;
  std::vector<std::string> lines = Lines(r.out);
  for (std::string& l : lines) l = WithoutSeconds(l);
  return lines;
}

TEST(PoresCommand, AllFilesOnTwoCoresAndTwoShardsGiveTheSameResults) {
  // A coarse grid keeps the twelve quick; the figures are compared between runs.
  std::vector<std::string> args{"pores", "--grid", "1.0", "--json", "--quiet", "--jobs", "2"};
  for (const std::string& p : Paths()) args.push_back(p);
  const std::vector<std::string> whole = RunPores(args);
  ASSERT_EQ(whole.size(), 12u);
  for (std::size_t k = 0; k < whole.size(); ++k) {
    EXPECT_NE(whole[k].find(Frameworks[k]), std::string::npos) << "in the order of the list";
    for (const char* field : {"\"lcd\":", "\"pld\":", "\"dimension\":", "\"void_fraction\":",
                              "\"probe_occupiable_fraction\":", "\"accessible_fraction\":",
                              "\"surface_area_A2\":", "\"surface_area_m2_per_g\":"})
      EXPECT_NE(whole[k].find(field), std::string::npos) << field << " in " << whole[k];
  }
  std::vector<std::string> shards;
  for (const char* shard : {"0/2", "1/2"}) {
    std::vector<std::string> a = args;
    a[6] = "1";
    a.insert(a.begin() + 1, {"--shard", shard});
    const std::vector<std::string> part = RunPores(a);
    EXPECT_EQ(part.size(), 6u);
    shards.insert(shards.end(), part.begin(), part.end());
  }
  std::vector<std::string> sortedWhole = whole;
  std::sort(sortedWhole.begin(), sortedWhole.end());
  std::sort(shards.begin(), shards.end());
  EXPECT_EQ(shards, sortedWhole);
}

TEST(PoresCommand, AFileThatFailsGetsAnErrorRowAndTheOthersComplete) {
  const std::string notCif = TempFilePath("pores", "notes.txt");
  {
    std::ofstream out(notCif);
    out << "these are notes, not a crystal structure\n";
  }
  const std::string csv = TempFilePath("pores", "table.csv");
  const std::string rog = Paths()[6], wei = Paths()[10];
  const std::vector<std::string> lines =
      RunPores({"pores", "--grid", "0.5", "--json", "--quiet", rog, notCif, wei, "--csv", csv}, 1);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("\"lcd\":"), std::string::npos);
  EXPECT_EQ(lines[1].find("{\"file\":\"" + notCif + "\",\"error\":\""), 0u) << lines[1];
  EXPECT_NE(lines[2].find("\"lcd\":"), std::string::npos);
  const std::vector<std::string> rows = Lines(FileBytes(csv));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].rfind("file,lcd,pld,dimension,void_fraction,", 0), 0u);
  EXPECT_EQ(rows[2].rfind(notCif + ",,", 0), 0u);

  // --resume runs only the files not in the table, and adds their rows.
  const std::string bhp = Paths()[0];
  const CliResult again = RunCli({"pores", "--grid", "0.5", "--csv", csv, "--resume", rog, wei, bhp});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Lines(again.out).size(), 1u);
  EXPECT_NE(again.out.find(bhp), std::string::npos);
  const std::vector<std::string> after = Lines(FileBytes(csv));
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(after[4].rfind(bhp + ",", 0), 0u);
  std::remove(notCif.c_str());
  std::remove(csv.c_str());
}

TEST(PoresCommand, RefusesBadOptions) {
  const std::string rog = Paths()[6];
  // Options used wrongly exit 2 and name the option; a radii file that cannot
  // be read is a failure (1) that names the file.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string named;
  };
  const std::vector<Case> cases = {
      {{"pores", rog, "--shard", "2/2"}, 2, "--shard"},
      {{"pores", rog, "--shard", "x"}, 2, "--shard"},
      {{"pores", rog, "--probe", "-1"}, 2, "--probe"},
      {{"pores", rog, "--grid", "0"}, 2, "--grid"},
      {{"pores", rog, "--jobs", "0"}, 2, "--jobs"},
      {{"pores", rog, "--radii", "/nonexistent/radii.txt"}, 1, "/nonexistent/radii.txt"},
      {{"pores", rog, "--resume"}, 2, "--resume"},
      {{"pores", rog, "--frobnicate"}, 2, "unknown option --frobnicate"},
      {{"pores"}, 2, "FILE is missing"}};
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back();
    EXPECT_EQ(r.err.rfind("zelka-cli pores: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
}

}  // namespace

}  // namespace zelka
