// zelka-cli psd: calculates the grid map as `map` does, then the pore-size
// distribution of its empty space, writes the result table and prints the
// porosity line.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calc/pore_size.h"
#include "commands.h"
#include "structure_loading.h"

namespace zelka {

namespace {

const char* const PsdUsage =
    "Usage: zelka-cli psd STRUCTURE --out FILE [options]\n"
    "  Calculates the grid map, samples its empty space with random points,\n"
    "  writes the table of pore diameter against volume percentage to FILE\n"
    "  and prints the seed and the porosity line.\n";

const char* const PsdOwnUsage =
    "  --out FILE          the result table (required)\n"
    "  --level L           density level: a grid point whose density's whole\n"
    "                      part is at least L is occupied (default 0)\n"
    "  --points N          random points (default 100000)\n"
    "  --seed S            seed of the random generator, 0 ... 4294967295\n"
    "                      (default the clock in seconds)\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "zelka-cli psd: %s\n", message.c_str());
  return 1;
}

void PrintUsage(std::FILE* to) {
  std::fputs(PsdUsage, to);
  std::fputs(MapOptionsUsage, to);
  std::fputs(PsdOwnUsage, to);
}


}  // namespace

int RunPsd(const Args& args) {
  MapOptions map;
  std::string out;
  PoreSizeRun run;
  run.points = 100000;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      PrintUsage(stdout);
      return 0;
    }
    std::string error;
    const OptionParse parsed = ParseMapOption(args, i, map, error);
    if (parsed == OptionParse::Bad) return Fail(error);
    if (parsed == OptionParse::Taken) continue;
    if (a != "--out" && a != "--level" && a != "--points" && a != "--seed") {
      std::fprintf(stderr, "zelka-cli psd: unknown argument '%s'\n", a.c_str());
      PrintUsage(stderr);
      return 1;
    }
    if (i + 1 >= args.size()) return Fail(a + " needs a value");
    const std::string& value = args[++i];
    double number = 0;
    if (a == "--out") {
      out = value;
    } else if (!ReadNumber(value, number)) {
      return Fail(a + " needs a number, not '" + value + "'");
    } else if (a == "--level") {
      if (std::fabs(number) > 3e38) return Fail("--level is out of range: " + value);
      run.level = static_cast<float>(number);
    } else if (a == "--points") {
      if (number < 0 || number >= static_cast<double>(INT_MAX) + 1)
        return Fail("--points must lie in 0 ... 2147483647");
      run.points = static_cast<int>(number);  // truncated toward zero
    } else {
      if (number < 0 || number > 4294967295.0 || number != std::trunc(number))
        return Fail("--seed must be a whole number in 0 ... 4294967295");
      run.seed = static_cast<std::uint32_t>(number);
    }
  }
  if (map.structure.empty() || out.empty()) {
    PrintUsage(stderr);
    return 1;
  }

  MapModel model;
  AtomList atoms;
  std::string error;
  if (!LoadStructure(map, model, atoms, error)) return Fail(error);
  if (!CalculateMap(map, model, error)) return Fail(error);
  const int result = CalcPoreSizes(run, model, nullptr, out);
  if (result == -1) return Fail("refused: " + run.message);
  if (result != 1) return Fail("cannot write '" + out + "': " + run.message);
  std::printf("seed: %u\n", run.usedSeed);
  if (run.total == 0)
    std::fputs("zelka-cli psd: no empty grid point was reached; every percentage is 0\n", stderr);
  // The table's own last line, without its CR LF.
  const std::string table = PoreSizeTable(run);
  const std::size_t last = table.rfind("Porosity:");
  std::printf("%s\n", table.substr(last, table.size() - last - 2).c_str());
  return 0;
}

}  // namespace zelka
