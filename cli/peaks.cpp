// zelka-cli peaks: the highest maxima and deepest minima of the grid map, with
// refined positions, heights and their nearest atoms, as a table or JSON. The
// extrema of a Patterson map or minimum function are vectors: no atom is
// named for them.
#include <cstdio>
#include <string>

#include "atom_options.h"
#include "calc/map_peaks.h"
#include "command_table.h"
#include "command_map.h"
#include "commands.h"
#include "files/json_writer.h"
#include "files/reflection_partner.h"
#include "map_figures.h"
#include "structure_loading.h"

namespace zelka {

namespace {

// Writes each peak as an object with fractional x, y, z, height and sigma; nearest is null when
// the peak has no atom index, else its label, distance and symmetry triplet.
void JsonList(JsonWriter& json, const std::vector<MapPeak>& list) {
  json.BeginArray();
  for (const MapPeak& p : list) {
    json.BeginObject()
        .Field("x", p.fraction[0])
        .Field("y", p.fraction[1])
        .Field("z", p.fraction[2])
        .Field("height", p.height)
        .Field("sigma", p.sigma)
        .Key("nearest");
    if (p.nearest.atomIndex < 0) {
      json.Null();
    } else {
      json.BeginObject()
          .Field("label", p.nearest.label)
          .Field("distance", p.nearest.distance)
          .Field("symmetry", p.nearest.triplet)
          .EndObject();
    }
    json.EndObject();
  }
  json.EndArray();
}

// Prints one table of peaks or holes; vector maps get u v w headings in the map's units and no
// atom columns, while other maps use a fixed e/A^3 heading. Rows are labelled prefix plus a
// 1-based index, such as Q1 or H1.
void PrintTable(const char* title, char prefix, const std::vector<MapPeak>& list, bool vectors,
                const std::string& units) {
  std::printf("%s: %zu\n", title, list.size());
  if (vectors) {
    std::printf("  #        u        v        w %10s    sigma\n", units.c_str());
  } else {
    std::printf("  #        x        y        z    e/A^3    sigma  nearest  distance  symmetry\n");
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const MapPeak& p = list[i];
    std::printf("%c%-3zu %8.5f %8.5f %8.5f %8.3f %8.2f", prefix, i + 1, p.fraction[0], p.fraction[1],
                p.fraction[2], p.height, p.sigma);
    // The atom columns are printed only for a peak with an atom index, so a row may stop after
    // sigma.
    if (p.nearest.atomIndex >= 0) {
      std::printf("  %-7s %8.3f  %s", p.nearest.label.c_str(), p.nearest.distance,
                  p.nearest.triplet.c_str());
    }
    std::printf("\n");
  }
}

}  // namespace

int RunPeaks(const ParsedArgs& args) {
  const CommandSpec& spec = PeaksCommand();
  Result<MapOptions> map = ReadMapOptions(args);
  if (!map) return UsageFailure(spec.name, map.reason());
  const Result<AtomMapOptions> fromAtoms = ReadAtomMapOptions(args);
  if (!fromAtoms) return UsageFailure(spec.name, fromAtoms.reason());
  PeakSearchOptions search;
  // --count, when given, replaces the search's default count, cut to an int.
  search.count = static_cast<int>(args.Number("--count", search.count));
  const std::string structure = map->structure;
  // With no reflections named, not working from atoms and a structure read from a file for which
  // FindReflectionPartner finds a partner, "auto" is passed as the reflections; this is why map is
  // not const.
  if (map->reflections.empty() && !fromAtoms->fromAtoms && structure != "-" &&
      !FindReflectionPartner(structure).empty()) {
    map->reflections = "auto";
  }
  MapModel model;
  AtomList atoms;
  const auto fit = MakeCommandMap(*map, *fromAtoms, model, atoms);
  if (!fit) return RunFailure(spec.name, structure, fit.reason());
  // A Patterson vector joins two atoms: there is no one atom to name.
  const bool vectors = model.grid.kind != MapKind::Fourier;
  // A vector map's peaks are searched with no atoms, so there are none to name.
  const PeakList list = FindMapPeaks(model, vectors ? AtomList{} : atoms, search);
  const std::string units = MapUnits(model.grid);
  // Both forms print to standard output directly, not to a report stream.
  if (args.Has("--json")) {
    JsonWriter json;
    json.BeginObject()
        .Field("file", structure)
        .Field("map", MapKindName(model.grid))
        .Field("units", units)
        .Field("rms", list.rms);
    json.Key("peaks");
    JsonList(json, list.peaks);
    json.Key("holes");
    JsonList(json, list.holes);
    json.EndObject();
    std::printf("%s\n", json.Text().c_str());
  } else {
    std::printf("grid: %d %d %d\n", model.grid.nx, model.grid.ny, model.grid.nz);
    if (vectors) std::printf("map: %s (vectors u v w)\n", MapKindName(model.grid).c_str());
    std::printf("rms: %.4f %s\n", list.rms, units.c_str());
    PrintTable("peaks", 'Q', list.peaks, vectors, units);
    PrintTable("holes", 'H', list.holes, vectors, units);
  }
  return ExitSuccess;
}

}  // namespace zelka
