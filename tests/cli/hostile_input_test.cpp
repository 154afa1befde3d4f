// Malformed and hostile files through zelka-cli info, map, section and psd:
// each run ends with a clear message and a non-zero status, or with a sound
// result (finite extremes, a written picture, a porosity in 0 ... 100 %).
// The fixtures are made here from the real MgI2 files in tests/data.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_run.h"

namespace zelka {

// Peak memory means nothing under the sanitizers' shadow memory, and the large
// files take many minutes there: those tests run in the plain build only.
#if defined(__SANITIZE_ADDRESS__)
#define ZELKA_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELKA_UNDER_SANITIZER 1
#endif
#endif

namespace {

const std::string Data = ZELKA_TEST_DATA;

std::string Temp(const std::string& name) { return TempFilePath("zelka_hostile", name); }

std::string WriteTemp(const std::string& name, const std::string& bytes) {
  const std::string path = Temp(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

/// `text` with the first `from` replaced by `to`; a missing `from` fails the test.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "fixture text not found: " << from;
    return text;
  }
  return text.replace(at, from.size(), to);
}

/// The MgI2 reflection file (cell, symbols, symmetry loop, 221 reflections with
/// F^2 meas, F calc and phases) followed by the atom loops of its structure file.
const std::string& BaseCif() {
  static const std::string base = [] {
    const std::string dir = Data + "/cod2013551_P-3m1/";
    const std::string structure = FileBytes(dir + "structure.cif");
    const auto from = structure.find("loop_\n_atom_site_label");
    const auto to = structure.find("loop_\n_atom_type_symbol");
    return FileBytes(dir + "calculated.fcf") + structure.substr(from, to - from);
  }();
  return base;
}

const std::string HmLine = "_space_group_name_H-M_alt        'P -3 m 1'\n";
const std::string HallLine = "_space_group_name_Hall          '-P 3 2\"'\n";
const std::string Row002 = "   0   0   2     6491.03    192.55     80.11  180.0";

/// The base without its two symbols and its symmetry loop, and `symmetry` in their place.
std::string WithSymmetry(const std::string& symmetry) {
  const std::string& base = BaseCif();
  const auto from = base.find(HmLine);
  const auto to = base.find("_cell_length_a");
  return base.substr(0, from) + symmetry + base.substr(to);
}

/// A block of `length` bytes with a cell and two reflections.
std::string SmallFile(std::size_t length) {
  std::string block =
      "data_x\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_refln_index_h\n_refln_index_k\n"
      "_refln_index_l\n_refln_F_calc\n_refln_phase_calc\n1 0 0 10 0\n0 1 0 5 0\n";
  return block + std::string(length - block.size() - 1, '#') + "\n";
}

std::string Garbage(std::size_t length, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(length, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

const char* const Commands[] = {"info", "map", "section", "psd"};

/// One hostile file and what each command must do with it: an empty text
/// expects success, any other text a non-zero status and that text on stderr.
struct Row {
  std::string name;
  std::string bytes;
  std::string expect[4];  // info, map, section, psd
  std::vector<std::string> mapArgs = {};  // added to map, section and psd
  std::string infoShows = {};             // on success, info's output holds this
  bool mapAsBase = false;                 // map prints what it prints for the base file
};

std::vector<std::string> ArgsFor(const std::string& command, const std::string& path,
                                 const Row& row, const std::string& tag) {
  std::vector<std::string> args = {command, path};
  if (command != "info") args.insert(args.end(), row.mapArgs.begin(), row.mapArgs.end());
  if (command == "section") args.insert(args.end(), {"--png", Temp(tag + ".png")});
  if (command == "psd") {
    args.insert(args.end(),
                {"--out", Temp(tag + ".psd"), "--level", "0", "--seed", "7", "--points", "2000"});
  }
  return args;
}

double NumberAfter(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  if (at == std::string::npos) return NAN;
  return std::strtod(text.c_str() + at + label.size(), nullptr);
}

/// What makes a successful run's output sound, command by command.
void ExpectSound(const std::string& command, const std::string& tag, const CliResult& r) {
  if (command == "map") {
    const double min = NumberAfter(r.out, "min: "), max = NumberAfter(r.out, "max: ");
    EXPECT_TRUE(std::isfinite(min) && std::isfinite(max) && min <= max) << r.out;
  } else if (command == "section") {
    const double max = NumberAfter(r.out, "[ Maximum : "), min = NumberAfter(r.out, "[ Minimum : ");
    EXPECT_TRUE(std::isfinite(min) && std::isfinite(max) && min <= max) << r.out;
    const std::string png = FileBytes(Temp(tag + ".png"));
    EXPECT_EQ(png.substr(0, 4), "\x89PNG");
    std::remove(Temp(tag + ".png").c_str());
  } else if (command == "psd") {
    const double porosity = NumberAfter(r.out, "Porosity:");
    EXPECT_TRUE(porosity >= 0 && porosity <= 100) << r.out;
    std::remove(Temp(tag + ".psd").c_str());
  } else {
    EXPECT_NE(r.out.find("blocks: "), std::string::npos) << r.out;
  }
}

std::vector<Row> HostileRows() {
  const std::string& base = BaseCif();
  const std::string error = "row.cif: ";
  const std::string infoError = "zelka-cli info: " + Temp("row.cif") + ": ";
  const std::string nothing = "holds no cell, symmetry, atoms or reflections";
  const std::string noCell = "has no cell";
  const std::string noReflections = "no usable reflections";
  const std::string outOfRange = "out of range";
  const std::string nul(1, '\0');
  const std::string symopLoop = "loop_\n_symmetry_equiv_pos_as_xyz\n";
  const std::string notAnOperation = "is not a symmetry operation";
  const std::string shortLoop = "the loop of _atom_site_label has";
  const std::string nan = "_refln_F_squared_meas: 'nan' is not a number";
  const std::string inf = "_refln_F_squared_meas: 'inf' is not a number";
  std::vector<Row> rows = {
      {"empty file", "", {infoError, error, error, error}},
      {"254 bytes", SmallFile(254), {"", "", "", ""}, {}, "offers: Lattice Reflections"},
      {"255 bytes", SmallFile(255), {"", "", "", ""}, {}, "offers: Lattice Reflections"},
      {"binary garbage", Garbage(65536, 1), {infoError, error, error, error}},
      {"garbage around a block name",
       Garbage(40000, 2) + "\ndata_junk\n" + Garbage(40000, 3),
       {nothing, noCell, noCell, noCell}},
      // A NUL between the values of a row separates them like a blank.
      {"NUL byte in a reflection row", Replaced(base, Row002, "   0 " + nul + "  0   2 " + nul +
                                                                    Row002.substr(12)),
       {"", "", "", ""}, {}, "reflections: 221", true},
      // A NUL glued to a tag hides it: the cell is missing, and said so.
      {"NUL byte before the cell", Replaced(base, "_cell_length_a", nul + "_cell_length_a"),
       {"", noCell, noCell, noCell}, {}, "offers: Symmetry Atoms Reflections"},
      // Five bytes, but a block: read, and found to hold nothing.
      {"only data_", "data_", {nothing, noCell, noCell, noCell}},
      {"data_ and comments", "data_\n" + std::string(300, '#') + "\n",
       {nothing, noCell, noCell, noCell}},
      {"loop header without values at the end",
       base + "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_calc\n",
       {"", "", "", ""}, {}, "reflections: 221", true},
      {"reflection header without values",
       Replaced(base, base.substr(base.find("   0   0   1"),
                                  base.find("loop_\n_atom_site_label") - base.find("   0   0   1")),
                ""),
       {"", noReflections, "", noReflections}, {}, "reflections: 0"},
      {"reflection values without a header",
       Replaced(base, " _refln_index_h\n _refln_index_k\n _refln_index_l\n _refln_F_squared_meas\n"
                      " _refln_F_squared_sigma\n _refln_F_calc\n _refln_phase_calc\n", ""),
       {"", noReflections, "", noReflections}, {}, "reflections: 0"},
      {"looped tags without any loop_", [&] {
         std::string text = base;
         for (auto at = text.find("loop_\n"); at != std::string::npos; at = text.find("loop_\n"))
           text.erase(at, 6);
         return text;
       }(),
       {"", noReflections, "", noReflections}, {}, "atoms: 0"},
      // The symbol alone gives the symmetry here: no Hall text, no loop.
      {"20-character H-M text",
       WithSymmetry("_symmetry_space_group_name_H-M 'P -3 m 1            '\n"),
       {"", "", "", ""}, {}, "symops: 12", true},
      {"20-character unknown H-M text",
       WithSymmetry("_symmetry_space_group_name_H-M P-3m1P-3m1P-3m1P-3m1\n"),
       {"", "", "", ""}, {}, "offers: Lattice Atoms Reflections"},
      // Cut to 20 characters, the H-M text is unknown and the Hall text is taken.
      {"200-character H-M text",
       WithSymmetry("_symmetry_space_group_name_H-M 'P -3 m 1" + std::string(192, 'm') +
                    "'\n_symmetry_space_group_name_Hall '-P 3 2\"'\n"),
       {"", "", "", ""}, {}, "H-M: P -3 m 1mmmmmmmmmmmm\nHall: -P 3 2\"\nsymops: 12\n", true},
      {"200-character Hall text",
       WithSymmetry("_symmetry_space_group_name_H-M 'P -3 m 1'\n"
                    "_symmetry_space_group_name_Hall '-P 3 2\"" + std::string(193, '2') + "'\n"),
       // The whole symbol is kept; the group comes from the H-M symbol.
       {"", "", "", ""}, {}, "H-M: P -3 m 1\nHall: -P 3 2\"" + std::string(193, '2') + "\nsymops: 12\n",
       true},
      // Translations that are not whole twelfths are no operations of a group
      // that a map can use: refused, not taken as P 1.
      {"symop loop with 1/8 translations",
       WithSymmetry(symopLoop + "'x, y, z'\n'-x+1/8, -y+1/8, -z+1/8'\n"),
       {notAnOperation, notAnOperation, notAnOperation, notAnOperation}},
      {"screw with 1/8 translations",
       WithSymmetry(symopLoop + "'x, y, z'\n'-y, x-y, z+1/8'\n'-x+y, -x, z+1/4'\n"),
       {notAnOperation, notAnOperation, notAnOperation, notAnOperation}},
      // The generators of P -3 m 1 alone: completed to the group, with a warning.
      {"symop loop of generators",
       WithSymmetry(symopLoop + "'x, y, z'\n'-y, x-y, z'\n'-x, -y, -z'\n'y, x, -z'\n"),
       {"", "", "", ""}, {}, "symops: 12\n"},
      {"cell length with a letter O", Replaced(base, "_cell_length_a  4.1537", "_cell_length_a  4.1O37"),
       {"_cell_length_a: '4.1O37' is not a number", "_cell_length_a: '4.1O37' is not a number",
        "_cell_length_a: '4.1O37' is not a number", "_cell_length_a: '4.1O37' is not a number"}},
      {"atom row one value short",
       Replaced(base, "I 0.3333 0.6667 0.75763(6) 0.0120(3) Uani d S 1 . . I\n",
                "I 0.3333 0.6667 0.75763(6) 0.0120(3) Uani d S 1 . I\n"),
       {shortLoop, shortLoop, shortLoop, shortLoop}},
      {"zero cell length", Replaced(base, "_cell_length_b  4.1537", "_cell_length_b  0"),
       {"", noCell, noCell, noCell}, {}, "offers: Symmetry Atoms Reflections"},
      {"0 degree angle", Replaced(base, "_cell_angle_alpha  90.000", "_cell_angle_alpha  0"),
       {"", noCell, noCell, noCell}, {}, "offers: Symmetry Atoms Reflections"},
      {"180 degree angle", Replaced(base, "_cell_angle_gamma  120.000", "_cell_angle_gamma  180"),
       {"", noCell, noCell, noCell}, {}, "offers: Symmetry Atoms Reflections"},
      {"1e30 A cell", Replaced(base, "_cell_length_c  6.8620", "_cell_length_c  1e30"),
       {"", noCell, noCell, noCell}, {}, "offers: Symmetry Atoms Reflections"},
      // Amplitudes that are not numbers are refused with their line ("?" is unknown).
      {"NaN amplitude", Replaced(base, Row002, "   0   0   2      nan    192.55     nan  180.0"),
       {nan, nan, nan, nan}, {"--coef", "fcalc"}},
      {"inf amplitude", Replaced(base, Row002, "   0   0   2      inf    192.55     -inf  180.0"),
       {inf, inf, inf, inf}, {"--coef", "diff"}},
      {"1e38 amplitude", Replaced(base, Row002, "   0   0   2    1e38    192.55     1e38  180.0"),
       {"", "", "", ""}, {"--coef", "fcalc"}, "reflections: 221"},
      // Squared, 1e38 leaves the float range: refused, not a map of NaN.
      {"1e38 amplitude in a Patterson map",
       Replaced(base, Row002, "   0   0   2    1e38    192.55     1e38  180.0"),
       {"", outOfRange, outOfRange, outOfRange}, {"--coef", "fcalc", "--patterson"}},
      {"3e38 amplitude with its Friedel weight",
       Replaced(base, Row002, "   0   0   2    1e38    192.55     3e38  180.0"),
       {"", outOfRange, outOfRange, outOfRange}, {"--coef", "fcalc"}},
      {"indices of 10^6",
       Replaced(base, Row002, "-1000000 1000000   2     6491.03    192.55     80.11  180.0"),
       {"", outOfRange, outOfRange, outOfRange}, {}, "reflections: 221"},
      // The finest spacing accepted, on a cell small enough to keep the grid small.
      {"grid spacing 0.0100001",
       Replaced(base, "_cell_length_a  4.1537\n_cell_length_b  4.1537\n_cell_length_c  6.8620",
                "_cell_length_a  0.6\n_cell_length_b  0.6\n_cell_length_c  0.9"),
       {"", "", "", ""}, {"--grid", "0.0100001"}},
      {"grid spacing 0.01", base, {"", "refused", "refused", "refused"}, {"--grid", "0.01"}},
  };
  return rows;
}

TEST(HostileInput, EveryCommandRefusesClearlyOrGivesASoundResult) {
  const std::string basePath = WriteTemp("base.cif", BaseCif());
  const CliResult baseMap = RunCli({"map", basePath});
  ASSERT_EQ(baseMap.status, 0) << baseMap.err;
  int serial = 0;
  for (const Row& row : HostileRows()) {
    const std::string path = WriteTemp("row.cif", row.bytes);
    for (int c = 0; c < 4; ++c) {
      SCOPED_TRACE(row.name + " / " + Commands[c]);
      const std::string tag = "run" + std::to_string(++serial);
      const CliResult r = RunCli(ArgsFor(Commands[c], path, row, tag));
      ASSERT_NE(r.status, -1) << "killed by a signal; stderr: " << r.err;
      if (row.expect[c].empty()) {
        ASSERT_EQ(r.status, 0) << r.err;
        ExpectSound(Commands[c], tag, r);
        if (c == 0 && !row.infoShows.empty()) {
          EXPECT_NE(r.out.find(row.infoShows), std::string::npos) << r.out;
        }
        if (c == 1 && row.mapAsBase) {
          EXPECT_EQ(r.out, baseMap.out);
        }
      } else {
        EXPECT_NE(r.status, 0) << r.out;
        EXPECT_NE(r.err.find(row.expect[c]), std::string::npos) << r.err;
      }
      for (const char* suffix : {".png", ".psd"}) std::remove(Temp(tag + suffix).c_str());
    }
    std::remove(path.c_str());
  }
  std::remove(basePath.c_str());
}

TEST(HostileInput, HundredAndOneBlocksIndexAHundred) {
  std::string text;
  for (int k = 0; k < 101; ++k) {
    text += "data_b" + std::to_string(k) + "\n_cell_length_a " + std::to_string(k + 3) +
            "\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n_cell_angle_beta 90\n"
            "_cell_angle_gamma 90\n";
  }
  const std::string path = WriteTemp("blocks.cif", text);
  CliResult r = RunCli({"info", path});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("blocks: 100\n"), std::string::npos);
  EXPECT_NE(r.out.find("  99 b99\n"), std::string::npos);
  EXPECT_EQ(r.out.find("b100"), std::string::npos);
  // Block 99 runs to the end of the file; its own cell is the first in it.
  r = RunCli({"info", path, "--block", "99"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("cell: 102.0000 6.0000"), std::string::npos) << r.out;
  r = RunCli({"info", path, "--block", "100"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no block 100"), std::string::npos) << r.err;
  r = RunCli({"section", path, "--block", "99", "--png", Temp("blocks.png")});
  EXPECT_EQ(r.status, 0) << r.err;
  std::remove(Temp("blocks.png").c_str());
  std::remove(path.c_str());
}

// ---------------------------------------------------------------------------
// Large inputs: a run with a time limit that also reports its peak memory.

struct BoundedRun {
  int status = -1;       ///< exit status; -1 when killed by a signal or the limit
  bool timedOut = false;
  double seconds = 0;
  long peakKilobytes = 0;  ///< peak resident memory of the child
  std::string out, err;
};

/// Runs ZELKA_CLI with the arguments and kills it after `limit` seconds.
BoundedRun RunWithLimit(const std::vector<std::string>& args, int limit) {
  const std::string outPath = Temp("bounded.out"), errPath = Temp("bounded.err");
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    std::string program = ZELKA_CLI;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  BoundedRun run;
  int raw = 0;
  rusage usage{};
  while (wait4(pid, &raw, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(limit)) {
      kill(pid, SIGKILL);
      wait4(pid, &raw, 0, &usage);
      run.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.status = !run.timedOut && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.peakKilobytes = usage.ru_maxrss;
  run.out = FileBytes(outPath);
  run.err = FileBytes(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return run;
}

std::string Summary(const std::string& what, const BoundedRun& r) {
  char text[200];
  std::snprintf(text, sizeof text, "%s: %.1f s, peak %.0f MB, status %d%s", what.c_str(), r.seconds,
                r.peakKilobytes / 1024.0, r.status, r.timedOut ? " (time limit)" : "");
  return text;
}

/// Keeps the figures of a measured run in the test log and the XML report.
void Report(const std::string& what, const BoundedRun& r) {
  const std::string summary = Summary(what, r);
  std::printf("  %s\n", summary.c_str());
  ::testing::Test::RecordProperty(what, summary);
}

constexpr long Megabyte = 1024;  // in the kilobytes of ru_maxrss

TEST(HostileInput, MillionAtomRows) {
#ifdef ZELKA_UNDER_SANITIZER
  GTEST_SKIP() << "large inputs run in the plain build";
#endif
  const std::string& base = BaseCif();
  const std::string lastAtom = "I 0.3333 0.6667 0.75763(6) 0.0120(3) Uani d S 1 . . I\n";
  std::string rows;
  rows.reserve(50u << 20);
  char line[80];
  for (int i = 0; i < 1000000; ++i) {
    std::snprintf(line, sizeof line, "C%d 0.%04d 0.%04d 0.%04d 0.02 Uiso d . 1 . . C\n", i,
                  i % 9973, i * 7 % 9973, i * 13 % 9973);
    rows += line;
  }
  const std::string path = WriteTemp("atoms.cif", Replaced(base, lastAtom, lastAtom + rows));
  rows.clear();
  rows.shrink_to_fit();

  BoundedRun r = RunWithLimit({"map", path}, 300);
  Report("map of 10^6 atoms", r);
  ASSERT_EQ(r.status, 0) << Summary("map", r) << r.err;
  EXPECT_NE(r.out.find("terms: 983\n"), std::string::npos) << r.out;
  EXPECT_LT(r.peakKilobytes, 1024 * Megabyte) << Summary("map", r);

  r = RunWithLimit({"info", path, "--json"}, 300);
  Report("info --json of 10^6 atoms", r);
  ASSERT_EQ(r.status, 0) << Summary("info", r) << r.err;
  std::size_t atoms = 0;
  for (auto at = r.out.find("{\"label\":"); at != std::string::npos;
       at = r.out.find("{\"label\":", at + 1))
    ++atoms;
  EXPECT_EQ(atoms, 1000002u);

  r = RunWithLimit({"psd", path, "--out", Temp("atoms.psd"), "--level", "0", "--seed", "7", "--points", "2000"},
                   300);
  Report("psd of 10^6 atoms", r);
  ASSERT_EQ(r.status, 0) << Summary("psd", r) << r.err;
  std::remove(Temp("atoms.psd").c_str());

  // Without the atom overlay: drawing a million atoms is another matter.
  r = RunWithLimit({"section", path, "--no-atoms", "--png", Temp("atoms.png")}, 300);
  Report("section --no-atoms of 10^6 atoms", r);
  ASSERT_EQ(r.status, 0) << Summary("section", r) << r.err;
  std::remove(Temp("atoms.png").c_str());
  std::remove(path.c_str());
}

/// The base with `count` generated reflection rows in place of its own:
/// h and k from -hMax to hMax, l from 0 to lMax.
std::string WithReflections(int count, int hMax, int lMax) {
  const std::string& base = BaseCif();
  const auto first = base.find("   0   0   1");
  const auto end = base.find("loop_\n_atom_site_label");
  std::string text = base.substr(0, first);
  text.reserve(static_cast<std::size_t>(count) * 40 + base.size());
  const int side = 2 * hMax + 1;
  char line[96];
  for (int n = 0; n < count; ++n) {
    const int h = n % side - hMax, k = n / side % side - hMax, l = n / side / side % (lMax + 1);
    std::snprintf(line, sizeof line, "%d %d %d %.2f 1.00 %.2f %.1f\n", h, k, l, n % 997 * 1.5,
                  n % 991 * 0.7, static_cast<double>(n * 37 % 360));
    text += line;
  }
  return text + base.substr(end);
}

TEST(HostileInput, TwoHundredMegabyteFile) {
#ifdef ZELKA_UNDER_SANITIZER
  GTEST_SKIP() << "large inputs run in the plain build";
#endif
  // Six million reflection rows make a file of over 200 MB.
  const int rows = 6000000;
  const std::string path = WriteTemp("large.cif", WithReflections(rows, 40, 1000));
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  ASSERT_GT(static_cast<long long>(in.tellg()), 200LL << 20);

  const BoundedRun r = RunWithLimit({"info", path}, 600);
  Report("info of 200 MB", r);
  std::remove(path.c_str());
  ASSERT_EQ(r.status, 0) << Summary("info", r) << r.err;
  EXPECT_NE(r.out.find("reflections: " + std::to_string(rows) + " "), std::string::npos) << r.out;
  // Text, token index, reader arrays and model arrays: a few times the file.
  EXPECT_LT(r.peakKilobytes, 1536 * Megabyte) << Summary("info", r);
}

TEST(MemoryBound, HundredThousandReflectionsAndAFineMap) {
#ifdef ZELKA_UNDER_SANITIZER
  GTEST_SKIP() << "peak memory is measured in the plain build";
#endif
  // 10^5 reflections in a 20 A cell, mapped at 0.1 A.
  std::string text = WithReflections(100000, 30, 30);
  text = Replaced(text, "_cell_length_a  4.1537\n_cell_length_b  4.1537\n_cell_length_c  6.8620",
                  "_cell_length_a  20.0\n_cell_length_b  20.0\n_cell_length_c  20.0");
  const std::string path = WriteTemp("memory.cif", text);
  const BoundedRun r = RunWithLimit({"map", path, "--grid", "0.1"}, 600);
  Report("map of 10^5 reflections at 0.1 A", r);
  std::remove(path.c_str());
  ASSERT_EQ(r.status, 0) << Summary("map", r) << r.err;
  // 20 A at no more than 0.1 A: 200 points per edge.
  EXPECT_NE(r.out.find("grid: 200 200 200\n"), std::string::npos) << r.out;
  // 7.8 * 10^6 points take 93 MB (complex buffer and map); the terms a few MB more.
  EXPECT_LT(r.peakKilobytes, 400 * Megabyte) << Summary("map", r);
}

}  // namespace

}  // namespace zelka
