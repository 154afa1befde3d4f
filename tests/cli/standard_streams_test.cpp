// Inputs from standard input, a pipe or a gzip file, and outputs to standard
// output: the same bytes and figures as with named files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "cli_run.h"

namespace zelka {

namespace {

const std::string Data = ZELKA_TEST_DATA;
const std::string Sucrose = Data + "/sucrose_P21/sucrose.cif";
const std::string SucroseFcf = Data + "/sucrose_P21/sucrose.fcf";

// Runs a shell pipeline in which $CLI is zelka-cli.
CliResult RunPipeline(const std::string& pipeline) {
  return RunShell("CLI=" + ShellQuote(ZELKA_CLI) + "; " + pipeline);
}

TEST(StandardStreams, InputsFromStandardInputAPipeAndGzipReadAsTheFile) {
  const CliResult named = RunCli({"info", Sucrose});
  ASSERT_EQ(named.status, 0) << named.err;
  for (const std::string& pipeline :
       {"$CLI info - < " + ShellQuote(Sucrose), "cat " + ShellQuote(Sucrose) + " | $CLI info -",
        "gzip -c " + ShellQuote(Sucrose) + " | $CLI info -"}) {
    const CliResult piped = RunPipeline(pipeline);
    EXPECT_EQ(piped.status, 0) << pipeline << ": " << piped.err;
    EXPECT_EQ(piped.out, named.out) << pipeline;
  }
  // A reflection file from standard input is looked at, then read whole: both
  // see the same bytes.
  const CliResult map = RunCli({"map", Sucrose, "--reflections", SucroseFcf, "--grid", "0.5"});
  ASSERT_EQ(map.status, 0) << map.err;
  const CliResult piped = RunPipeline("$CLI map " + ShellQuote(Sucrose) +
                                      " --reflections - --grid 0.5 < " + ShellQuote(SucroseFcf));
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, map.out);

  const CliResult empty = RunPipeline("$CLI info - < /dev/null");
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "zelka-cli info: (standard input): file is empty\n");
  const CliResult twice = RunPipeline("$CLI map - --reflections - < " + ShellQuote(Sucrose));
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.err.find("standard input (-) can be read only once"), std::string::npos)
      << twice.err;
}

TEST(StandardStreams, OutputsToStandardOutputAreTheFilesBytes) {
  const std::string cif = TempFilePath("zelka_streams", "written.cif");
  ASSERT_EQ(RunCli({"convert", Sucrose, "--cif", cif}).status, 0);
  const CliResult toStdout = RunCli({"convert", Sucrose, "--cif", "-"});
  EXPECT_EQ(toStdout.status, 0) << toStdout.err;
  EXPECT_EQ(toStdout.out, FileBytes(cif));
  std::remove(cif.c_str());

  // The map file on standard output; the figures then go to standard error.
  const std::string grd = TempFilePath("zelka_streams", "map.grd");
  const CliResult named =
      RunCli({"map", Sucrose, "--reflections", SucroseFcf, "--grid", "0.5", "--grd", grd});
  ASSERT_EQ(named.status, 0) << named.err;
  const CliResult piped =
      RunCli({"map", Sucrose, "--reflections", SucroseFcf, "--grid", "0.5", "--grd", "-"});
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, FileBytes(grd));
  EXPECT_EQ(piped.err, named.out);
  std::remove(grd.c_str());
}

}  // namespace

}  // namespace zelka
