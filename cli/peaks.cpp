// zelka-cli peaks: the highest maxima and deepest minima of the grid map, with
// refined positions, heights and their nearest atoms, as a table or JSON.
#include <cstdio>
#include <string>

#include "atom_options.h"
#include "calc/map_peaks.h"
#include "commands.h"
#include "files/json_text.h"
#include "files/reflection_partner.h"
#include "structure_loading.h"

namespace zelka {

namespace {

const char* const PeaksUsage =
    "Usage: zelka-cli peaks STRUCTURE [options]\n"
    "  Calculates the grid map and lists its highest maxima and deepest minima\n"
    "  (symmetry-unique, at least 0.7 A apart), highest first: fractional\n"
    "  coordinates refined between grid points, height in e/A^3 and in sigma\n"
    "  (root-mean-square deviation of the map), and the nearest atom with its\n"
    "  symmetry copy. Without --reflections, a STRUCTURE.fcf beside STRUCTURE\n"
    "  is loaded when there is one.\n";

const char* const PeaksOwnUsage =
    "  --count N           maxima and minima listed, each (default 20)\n"
    "  --json              {\"peaks\": [...], \"holes\": [...]} instead of the table\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "zelka-cli peaks: %s\n", message.c_str());
  return 1;
}

void PrintUsage(std::FILE* to) {
  std::fputs(PeaksUsage, to);
  std::fputs(MapOptionsUsage, to);
  std::fputs(AtomMapOptionsUsage, to);
  std::fputs(PeaksOwnUsage, to);
}

void PrintJsonList(const std::vector<MapPeak>& list) {
  std::printf("[");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const MapPeak& p = list[i];
    std::printf("%s{\"x\":%.5f,\"y\":%.5f,\"z\":%.5f,\"height\":%.4f,\"sigma\":%.3f,", i ? "," : "",
                p.fraction[0], p.fraction[1], p.fraction[2], p.height, p.sigma);
    if (p.nearest.atomIndex < 0) {
      std::printf("\"nearest\":null}");
    } else {
      std::printf("\"nearest\":{\"label\":%s,\"distance\":%.4f,\"symmetry\":%s}}",
                  JsonString(p.nearest.label).c_str(), p.nearest.distance,
                  JsonString(p.nearest.triplet).c_str());
    }
  }
  std::printf("]");
}

void PrintTable(const char* title, char prefix, const std::vector<MapPeak>& list) {
  std::printf("%s: %zu\n", title, list.size());
  std::printf("  #        x        y        z    e/A^3    sigma  nearest  distance  symmetry\n");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const MapPeak& p = list[i];
    std::printf("%c%-3zu %8.5f %8.5f %8.5f %8.3f %8.2f", prefix, i + 1, p.fraction[0], p.fraction[1],
                p.fraction[2], p.height, p.sigma);
    if (p.nearest.atomIndex >= 0) {
      std::printf("  %-7s %8.3f  %s", p.nearest.label.c_str(), p.nearest.distance,
                  p.nearest.triplet.c_str());
    }
    std::printf("\n");
  }
}

}  // namespace

int RunPeaks(const Args& args) {
  MapOptions map;
  AtomMapOptions atomOptions;
  PeakSearchOptions search;
  bool json = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      PrintUsage(stdout);
      return 0;
    }
    std::string error;
    const OptionParse fromAtoms = ParseAtomMapOption(args, i, atomOptions, error);
    if (fromAtoms == OptionParse::Bad) return Fail(error);
    if (fromAtoms == OptionParse::Taken) continue;
    const OptionParse parsed = ParseMapOption(args, i, map, error);
    if (parsed == OptionParse::Bad) return Fail(error);
    if (parsed == OptionParse::Taken) continue;
    if (a == "--json") {
      json = true;
    } else if (a == "--count") {
      float count = 0;
      if (i + 1 >= args.size()) return Fail("--count needs a value");
      if (!ReadNumber(args[++i], count) || count < 1 || count > 10000 || count != static_cast<int>(count))
        return Fail("--count must be a whole number from 1 to 10000, not '" + args[i] + "'");
      search.count = static_cast<int>(count);
    } else {
      std::fprintf(stderr, "zelka-cli peaks: unknown argument '%s'\n", a.c_str());
      PrintUsage(stderr);
      return 1;
    }
  }
  if (map.structure.empty()) {
    PrintUsage(stderr);
    return 1;
  }
  if (map.reflections.empty() && !FindReflectionPartner(map.structure).empty()) {
    map.reflections = "auto";
  }
  MapModel model;
  AtomList atoms;
  if (Status loaded = LoadCommandFiles(map, model, atoms); !loaded) return Fail(loaded.reason());
  // Observed data without phases take them from the atoms, as for map.
  std::string error, fitted;
  if (!PrepareAtomReflections(atomOptions, map, model, atoms, error, fitted)) return Fail(error);
  if (Status made = CalculateMap(model, SettingsOf(map)); !made) return Fail(made.reason());
  const PeakList list = FindMapPeaks(model, atoms, search);
  if (json) {
    std::printf("{\"rms\":%.5f,\"peaks\":", list.rms);
    PrintJsonList(list.peaks);
    std::printf(",\"holes\":");
    PrintJsonList(list.holes);
    std::printf("}\n");
  } else {
    std::printf("grid: %d %d %d\n", model.grid.nx, model.grid.ny, model.grid.nz);
    std::printf("rms: %.4f e/A^3\n", list.rms);
    PrintTable("peaks", 'Q', list.peaks);
    PrintTable("holes", 'H', list.holes);
  }
  return 0;
}

}  // namespace zelka
