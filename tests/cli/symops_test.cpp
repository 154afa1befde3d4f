#include <gtest/gtest.h>
#include <unistd.h>

#include "cli_run.h"

namespace zelka {

TEST(CliSymops, PrintsCountThenOperations) {
  const CliResult r = RunCli({"symops", "P 21/c"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "4\nx,y,z\n-x,y+1/2,-z+1/2\n-x,-y,-z\nx,-y+1/2,z+1/2\n");
}

TEST(CliSymops, HallFallbackAndOriginChoice) {
  EXPECT_EQ(RunCli({"symops", "Hall -P 2ybc"}).out, RunCli({"symops", "P 21/c"}).out);
  // The block procedure moves P n n n to the inversion at the origin.
  const CliResult r = RunCli({"symops", "P n n n"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\n-x,-y,-z\n"), std::string::npos) << r.out;
}

TEST(CliSymops, UnknownSymbolAndUsage) {
  const CliResult r = RunCli({"symops", "Q 9"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find("unknown space-group symbol"), std::string::npos);
  EXPECT_EQ(RunCli({"symops"}).status, 2);
  const CliResult help = RunCli({"help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("symops"), std::string::npos);
  EXPECT_EQ(RunCli({"--help"}).out, help.out);
  EXPECT_EQ(RunCli({"frobnicate"}).status, 2);
}

}  // namespace zelka
