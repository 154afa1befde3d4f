// Reading a table of atomic radii: PoreBlazer's UFF.atoms layout (a count,
// then "El sigma ..." rows) and hand-written tables, and what is refused.
#include "files/radii_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace zelka {

namespace {

// Each table is written under TempDir in text mode, and its path is returned for both reading and
// messages.
std::string Write(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + "radii_" + name;
  std::ofstream(path) << text;
  return path;
}

TEST(RadiiFile, ReadsRowsAndKeepsTheFirstOfAnElement) {
  // The leading "3" is the count line. Lines starting with # or ! and blank lines are skipped, and
  // a tab separates as well as a space. The second Zn row (1.5) is ignored because the first row
  // of an element is kept.
  const std::string path = Write("good.txt",
                                 "3\n# comment\n! also a comment\nC 1.7155 52.8 12.0\n\nZn\t1.231\n"
                                 "Zn 1.5\nO 1.559\n");
  const auto list = ReadRadiiFile(path);
  ASSERT_TRUE(list) << list.reason();
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[0], (std::pair<std::string, double>{"C", 1.7155}));
  EXPECT_EQ((*list)[1], (std::pair<std::string, double>{"Zn", 1.231}));
  EXPECT_EQ((*list)[2], (std::pair<std::string, double>{"O", 1.559}));
  std::remove(path.c_str());
}

TEST(RadiiFile, RefusesWithFileAndLine) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"C 1.7\nXx 1.0\n", ":2: 'Xx' is not an element symbol"},
      {"C 1,7\n", ":1: the radius of C must be a number"},
      {"C -1\n", ":1: the radius of C must be a number"},
      {"C nan\n", ":1: the radius of C must be a number"},
      {"C 25\n", ":1: the radius of C must be a number"},
      {"# nothing\n", "lists no radius"},
  };
  int k = 0;
  for (const auto& c : cases) {
    const std::string path = Write("bad" + std::to_string(++k), c.text);
    const auto list = ReadRadiiFile(path);
    ASSERT_FALSE(list) << c.text;
    // Each reason must name the file and give the line number of the row it rejects.
    EXPECT_NE(list.reason().find(path), std::string::npos) << list.reason();
    EXPECT_NE(list.reason().find(c.reason), std::string::npos) << list.reason();
    std::remove(path.c_str());
  }
  // A path that cannot be opened is refused.
  EXPECT_FALSE(ReadRadiiFile("/nonexistent/radii.txt"));
}

}  // namespace

}  // namespace zelka
