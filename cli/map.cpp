// zelka-cli map: calculates a grid map by FFT, prints its size and extremes
// and optionally writes it as a GRD file.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "atom_options.h"
#include "calc/map_statistics.h"
#include "calc/minimum_function.h"
#include "commands.h"
#include "core/saving.h"
#include "files/grd_writer.h"
#include "files/safe_file.h"
#include "structure_loading.h"
#include "view/number_format.h"

namespace zelka {

namespace {

const char* const MapUsage =
    "Usage: zelka-cli map STRUCTURE [options]\n"
    "  Loads block N of STRUCTURE, calculates the grid map and prints\n"
    "  grid: NX NY NZ, terms: N, and min: V, max: V and rms: V (the r.m.s.\n"
    "  deviation from the mean) of the map calculated.\n";

const char* const MapOwnUsage =
    "  --grd OUT           write the map as a GRD file (every second grid point)\n"
    "  --ccp4 OUT          write the map as a CCP4/MRC file (the full grid, mode 2)\n"
    "  --smf               the Patterson map, then its symmetry minimum function\n"
    "  --imf X,Y,Z         the Patterson map, then its image minimum function about\n"
    "                      the fractional position X, Y, Z\n"
    "  (with --smf or --imf, min, max and rms are those of the minimum function)\n";

struct MapCommandOptions {
  MapOptions map;
  AtomMapOptions atoms;
  std::string grdPath;
  std::string ccp4Path;
  bool symmetryMinimum = false;
  bool imageMinimum = false;
  float atom[3] = {0, 0, 0};  ///< the position of --imf
};

/// Reads "X,Y,Z": three finite numbers separated by commas.
bool ReadPosition(const std::string& text, float* xyz) {
  const char* p = text.c_str();
  for (int e = 0; e < 3; ++e) {
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(p, &end);
    if (end == p || errno == ERANGE || !std::isfinite(v)) return false;
    xyz[e] = v;
    if (*end != (e < 2 ? ',' : '\0')) return false;
    p = end + 1;
  }
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "zelka-cli map: %s\n", message.c_str());
  return 1;
}

void PrintUsage(std::FILE* to) {
  std::fputs(MapUsage, to);
  std::fputs(MapOptionsUsage, to);
  std::fputs(AtomMapOptionsUsage, to);
  std::fputs(MapOwnUsage, to);
}

}  // namespace

int RunMap(const Args& args) {
  MapCommandOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      PrintUsage(stdout);
      return 0;
    }
    std::string error;
    const OptionParse fromAtoms = ParseAtomMapOption(args, i, options.atoms, error);
    if (fromAtoms == OptionParse::Bad) return Fail(error);
    if (fromAtoms == OptionParse::Taken) continue;
    const OptionParse parsed = ParseMapOption(args, i, options.map, error);
    if (parsed == OptionParse::Bad) return Fail(error);
    if (parsed == OptionParse::Taken) continue;
    if (a == "--grd") {
      if (i + 1 >= args.size()) return Fail("--grd needs a value");
      options.grdPath = args[++i];
    } else if (a == "--ccp4") {
      if (i + 1 >= args.size()) return Fail("--ccp4 needs a value");
      options.ccp4Path = args[++i];
    } else if (a == "--smf") {
      options.symmetryMinimum = true;
    } else if (a == "--imf") {
      if (i + 1 >= args.size()) return Fail("--imf needs a value");
      if (!ReadPosition(args[++i], options.atom))
        return Fail("--imf needs X,Y,Z, not '" + args[i] + "'");
      options.imageMinimum = true;
    } else {
      std::fprintf(stderr, "zelka-cli map: unknown argument '%s'\n", a.c_str());
      PrintUsage(stderr);
      return 1;
    }
  }
  if (options.map.structure.empty()) {
    PrintUsage(stderr);
    return 1;
  }
  if (options.symmetryMinimum && options.imageMinimum)
    return Fail("--smf and --imf exclude each other");
  if (options.symmetryMinimum || options.imageMinimum) options.map.patterson = true;

  MapModel model;
  AtomList atoms;
  if (Status loaded = LoadCommandFiles(options.map, model, atoms); !loaded)
    return Fail(loaded.reason());
  std::string error, fitted;
  if (!PrepareAtomReflections(options.atoms, options.map, model, atoms, error, fitted))
    return Fail(error);
  std::optional<MinimumFunction> minimum;
  if (options.symmetryMinimum) minimum = MinimumFunction::Symmetry;
  if (options.imageMinimum) minimum = MinimumFunction::Image;
  const Vec3f centre{options.atom[0], options.atom[1], options.atom[2]};
  if (Status made = CalculateMap(model, SettingsOf(options.map), minimum, centre); !made)
    return Fail(made.reason());
  std::printf("grid: %d %d %d\n", model.grid.nx, model.grid.ny, model.grid.nz);
  std::printf("terms: %d\n", model.terms.count());
  // The map's own figures: a minimum function keeps the Patterson map's
  // extremes for its colour scale, but its values are its own.
  const MapStatistics& statistics = model.grid.statistics;
  std::printf("min: %s\n", FormatGeneral(statistics.min).c_str());
  std::printf("max: %s\n", FormatGeneral(statistics.max).c_str());
  std::printf("rms: %s\n", FormatGeneral(statistics.rms).c_str());
  std::fputs(fitted.c_str(), stdout);
  std::fflush(stdout);
  // Both files or neither: a refused second file must not leave the first written.
  if (!options.grdPath.empty() && !options.ccp4Path.empty()) {
    for (const std::string& path : {options.grdPath, options.ccp4Path}) {
      if (Status writable = CheckWritable(path); !writable) return Fail(writable.reason());
    }
  }
  if (!options.grdPath.empty()) {
    if (Status written = SaveMap(model, options.grdPath, MapFormat::Grd); !written)
      return Fail(written.reason());
  }
  if (!options.ccp4Path.empty()) {
    if (Status written = SaveMap(model, options.ccp4Path, MapFormat::Ccp4); !written)
      return Fail(written.reason());
  }
  return 0;
}

}  // namespace zelka
