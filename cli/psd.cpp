// zelka-cli psd: calculates the grid map as `map` does, then the pore-size
// distribution of its empty space, writes the result table and prints the
// porosity line.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "atom_options.h"
#include "commands.h"
#include "core/pore_sizes.h"
#include "files/pore_size_writer.h"
#include "files/safe_file.h"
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
    "                      (default the clock in seconds)\n"
    "  --spheres           occupied: every grid point inside an atom's sphere, not\n"
    "                      the density; prints the largest cavity diameter\n"
    "  --radii T           radii of --spheres: uff (sigma / 2, default) or bondi\n"
    "  --probe R           added to every radius of --spheres (A, default 0; at\n"
    "                      most the longest cell edge)\n"
    "  (with --spheres, --grid S is the sphere grid's spacing, default 0.2)\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "zelka-cli psd: %s\n", message.c_str());
  return 1;
}

void PrintUsage(std::FILE* to) {
  std::fputs(PsdUsage, to);
  std::fputs(MapOptionsUsage, to);
  std::fputs(AtomMapOptionsUsage, to);
  std::fputs(PsdOwnUsage, to);
}


}  // namespace

int RunPsd(const Args& args) {
  MapOptions map;
  std::string out;
  PoreSizeRequest request;
  PoreSizeInputs& run = request.sampling;
  run.points = 100000;
  AtomMapOptions fromAtoms;
  bool& spheres = request.spheres;
  bool levelGiven = false, gridGiven = false;
  SphereOptions& sphereOptions = request.sphereOptions;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      PrintUsage(stdout);
      return 0;
    }
    std::string error;
    const OptionParse atomParsed = ParseAtomMapOption(args, i, fromAtoms, error);
    if (atomParsed == OptionParse::Bad) return Fail(error);
    if (atomParsed == OptionParse::Taken) continue;
    if (a == "--grid") gridGiven = true;
    const OptionParse parsed = ParseMapOption(args, i, map, error);
    if (parsed == OptionParse::Bad) return Fail(error);
    if (parsed == OptionParse::Taken) continue;
    if (a == "--spheres") {
      spheres = true;
      continue;
    }
    if (a == "--radii" || a == "--probe") {
      if (i + 1 >= args.size()) return Fail(a + " needs a value");
      const std::string& value = args[++i];
      if (a == "--radii") {
        if (value == "uff") {
          sphereOptions.radii = RadiusTable::UffHalfSigma;
        } else if (value == "bondi") {
          sphereOptions.radii = RadiusTable::Bondi;
        } else {
          return Fail("--radii must be uff or bondi, not '" + value + "'");
        }
      } else if (!ReadNumber(value, sphereOptions.probe) || sphereOptions.probe < 0) {
        return Fail("--probe needs a radius of 0 or more Angstrom, not '" + value + "'");
      }
      continue;
    }
    if (a == "--level") levelGiven = true;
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

  if (spheres && (levelGiven || fromAtoms.fromAtoms || fromAtoms.kGiven || map.patterson ||
                  map.coefficient))
    return Fail("--spheres takes no density options (--level, --coef, --k, --patterson, --from-atoms)");
  if (!spheres && sphereOptions.probe > 0) return Fail("--probe needs --spheres");

  // Refused before a long run is made for nothing.
  if (Status writable = CheckWritable(out); !writable) return Fail(writable.reason());
  MapModel model;
  AtomList atoms;
  if (Status loaded = LoadCommandFiles(map, model, atoms); !loaded)
    return Fail(loaded.reason());
  if (spheres) {
    if (atoms.count() == 0) return Fail(map.structure + ": no atoms to place spheres on");
    if (gridGiven) sphereOptions.spacing = map.grid;
  } else {
    std::string error, fitted;
    if (!PrepareAtomReflections(fromAtoms, map, model, atoms, error, fitted)) return Fail(error);
    if (Status made = CalculateMap(model, SettingsOf(map)); !made) return Fail(made.reason());
  }
  const Result<PoreSizes> sizes = CalculatePoreSizes(model, atoms, request);
  if (!sizes) return Fail(map.structure + ": refused: " + sizes.reason());
  if (Status written = SavePoreSizes(*sizes, out); !written) return Fail(written.reason());
  const PoreSizeResult& result = sizes->run;
  std::printf("seed: %u\n", result.usedSeed);
  if (result.total == 0)
    std::fputs("zelka-cli psd: no empty grid point was reached; every percentage is 0\n", stderr);
  // The table's own last line, without its CR LF.
  const std::string table = PoreSizeTableText(TableOf(result));
  const std::size_t last = table.rfind("Porosity:");
  std::printf("%s\n", table.substr(last, table.size() - last - 2).c_str());
  if (sizes->largestCavity) std::printf("largest cavity diameter: %.3f A\n", *sizes->largestCavity);
  return 0;
}

}  // namespace zelka
