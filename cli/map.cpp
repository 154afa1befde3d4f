// zelka-cli map: calculates a grid map by FFT, prints its size and extremes
// and optionally writes it as a GRD file.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calc/minimum_function.h"
#include "commands.h"
#include "files/grd_writer.h"
#include "structure_loading.h"
#include "view/number_format.h"

namespace zelka {

namespace {

const char* const MapUsage =
    "Usage: zelka-cli map STRUCTURE [options]\n"
    "  Loads block N of STRUCTURE, calculates the grid map and prints\n"
    "  grid: NX NY NZ, terms: N, min: V and max: V.\n";

const char* const MapOwnUsage =
    "  --grd OUT           write the map as a GRD file\n"
    "  --smf               the Patterson map, then its symmetry minimum function\n"
    "  --imf X,Y,Z         the Patterson map, then its image minimum function about\n"
    "                      the fractional position X, Y, Z\n"
    "  (with --smf or --imf, min and max are those of the Patterson map)\n";

struct MapCommandOptions {
  MapOptions map;
  std::string grdPath;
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
    const OptionParse parsed = ParseMapOption(args, i, options.map, error);
    if (parsed == OptionParse::Bad) return Fail(error);
    if (parsed == OptionParse::Taken) continue;
    if (a == "--grd") {
      if (i + 1 >= args.size()) return Fail("--grd needs a value");
      options.grdPath = args[++i];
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
  std::string error;
  if (!LoadStructure(options.map, model, atoms, error)) return Fail(error);
  if (!CalculateMap(options.map, model, error)) return Fail(error);
  // The minimum functions keep the Patterson map's extremes, printed below.
  if (options.symmetryMinimum) CalcMinimumFunction(model.grid, model.crystal.symOps, 0, 0, 0, 0);
  if (options.imageMinimum)
    CalcMinimumFunction(model.grid, model.crystal.symOps, 1, options.atom[0], options.atom[1],
                        options.atom[2]);
  std::printf("grid: %d %d %d\n", model.grid.nx, model.grid.ny, model.grid.nz);
  std::printf("terms: %d\n", model.terms.count());
  std::printf("min: %s\n", FormatGeneral(model.grid.minValue).c_str());
  std::printf("max: %s\n", FormatGeneral(model.grid.maxValue).c_str());
  std::fflush(stdout);
  if (!options.grdPath.empty() &&
      WriteGrdFile(model.grid, model.crystal.cell(), options.grdPath) != 1) {
    return Fail("cannot write the GRD file '" + options.grdPath + "'");
  }
  return 0;
}

}  // namespace zelka
