// zelka-cli map: calculates a grid map by FFT, prints its size and figures
// (as text or JSON, with a histogram of its values) and writes it as a GRD or
// CCP4 file.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "atom_options.h"
#include "calc/map_histogram.h"
#include "calc/map_statistics.h"
#include "command_output.h"
#include "command_table.h"
#include "command_map.h"
#include "commands.h"
#include "core/saving.h"
#include "files/json_writer.h"
#include "map_figures.h"
#include "structure_loading.h"
#include "view/number_format.h"

namespace zelka {

namespace {

// Number of equal bins ComputeMapHistogram splits the map's range from min to max into when
// --histogram is given.
constexpr int HistogramBins = 24;
// Width in '#' characters of the bar for the fullest bin; the others are scaled to it.
constexpr int HistogramBar = 50;

// The word the JSON output gives for the map's coefficient; the return after the switch covers a
// value outside the three named cases.
std::string CoefficientName(MapCoefficient coefficient) {
  switch (coefficient) {
    case MapCoefficient::Fobs:
      return "fobs";
    case MapCoefficient::Fcalc:
      return "fcalc";
    case MapCoefficient::Difference:
      return "diff";
  }
  return "fobs";
}

// Bins of the values, one line each: the bin's range, its count and a bar.
void PrintHistogram(std::FILE* to, const MapHistogram& histogram, const std::string& units) {
  // The fullest bin's count, at least 1, so the bar scaling below never divides by zero when every
  // bin is empty.
  const std::int64_t most =
      std::max<std::int64_t>(1, *std::max_element(histogram.counts.begin(), histogram.counts.end()));
  std::fprintf(to, "histogram (%s, %zu bins):\n", units.c_str(), histogram.counts.size());
  for (std::size_t i = 0; i < histogram.counts.size(); ++i) {
    // Bin i starts at low plus i widths: with low -1 and width 0.1, bin 3 runs from -0.7 to -0.6.
    const double from = histogram.low + histogram.BinWidth() * static_cast<double>(i);
    const std::int64_t n = histogram.counts[i];
    // Rounds up, so any non-empty bin gets at least one '#': with most 200, a count of 3 gives
    // (150 + 199) / 200 = 1, a count of 0 gives none and the fullest bin gets 50.
    const int bar = static_cast<int>((n * HistogramBar + most - 1) / most);
    std::fprintf(to, "  %10.4f %10.4f %10lld %s\n", from, from + histogram.BinWidth(),
                 static_cast<long long>(n), std::string(static_cast<std::size_t>(bar), '#').c_str());
  }
}

// Prints the whole report as one JSON object on a single line; k, r1 and histogram are always
// present as keys and hold null when they do not apply.
void PrintJson(std::FILE* to, const MapOptions& options, const MapModel& model,
               const std::optional<ScaleFit>& fit, const std::optional<MapHistogram>& histogram) {
  const MapStatistics& s = model.grid.statistics;
  JsonWriter json;
  json.BeginObject()
      .Field("file", options.structure)
      .Field("map", MapKindName(model.grid))
      .Field("coefficient", CoefficientName(model.grid.coefficient))
      .Field("units", MapUnits(model.grid));
  json.Key("grid").BeginArray().Integer(model.grid.nx).Integer(model.grid.ny).Integer(model.grid.nz).EndArray();
  json.Field("spacing", model.grid.step)
      .Field("terms", model.terms.count())
      .Field("min", s.min)
      .Field("max", s.max)
      .Field("mean", s.mean)
      .Field("rms", s.rms);
  // Only a Fourier difference map carries a k; any other kind or coefficient gets null.
  const bool difference = model.grid.coefficient == MapCoefficient::Difference &&
                          model.grid.kind == MapKind::Fourier;
  // The k of Fobs ~ k Fcalc the difference map used: --k, else the fitted one.
  const double k = options.k ? *options.k : fit ? fit->k : 1.0;
  json.Field("k", difference ? std::optional<double>(k) : std::nullopt);
  // r1 is null when MakeCommandMap fitted no scale.
  json.Field("r1", fit ? std::optional<double>(fit->r1) : std::nullopt);
  json.Key("histogram");
  if (histogram) {
    json.BeginObject().Field("low", histogram->low).Field("high", histogram->high).Key("counts").BeginArray();
    for (std::int64_t n : histogram->counts) json.Integer(n);
    json.EndArray().EndObject();
  } else {
    json.Null();
  }
  json.EndObject();
  std::fprintf(to, "%s\n", json.Text().c_str());
}

}  // namespace

int RunMap(const ParsedArgs& args) {
  const CommandSpec& spec = MapCommand();
  const Result<MapOptions> map = ReadMapOptions(args);
  if (!map) return UsageFailure(spec.name, map.reason());
  const Result<AtomMapOptions> fromAtoms = ReadAtomMapOptions(args);
  if (!fromAtoms) return UsageFailure(spec.name, fromAtoms.reason());
  const std::string grdPath = args.Text("--grd"), ccp4Path = args.Text("--ccp4");
  // Two outputs may not name one file, except "-", which the next check handles: both as "-" is
  // refused, one "-" is allowed.
  if (!grdPath.empty() && grdPath == ccp4Path && grdPath != "-")
    return UsageFailure(spec.name, "--grd and --ccp4 name the same file");
  if (grdPath == "-" && ccp4Path == "-")
    return UsageFailure(spec.name, "only one file can go to standard output");
  std::FILE* report = ReportStream(args, spec);
  const std::string& structure = map->structure;

  MapModel model;
  AtomList atoms;
  // Fills model and atoms from the structure and options; its value is the scale fit, empty when
  // none was made, and its failure is reported against the structure file.
  const auto fit = MakeCommandMap(*map, *fromAtoms, model, atoms);
  if (!fit) return RunFailure(spec.name, structure, fit.reason());

  // The map's own figures: a minimum function keeps the Patterson map's
  // extremes for its colour scale, but its values are its own.
  const MapStatistics& statistics = model.grid.statistics;
  std::optional<MapHistogram> histogram;
  // The histogram spans exactly the figures' min to max, the same range the report prints.
  if (args.Has("--histogram"))
    histogram = ComputeMapHistogram(GridView(model.grid), HistogramBins, statistics.min, statistics.max);
  if (args.Has("--json")) {
    PrintJson(report, *map, model, *fit, histogram);
  } else {
    std::fprintf(report, "grid: %d %d %d\n", model.grid.nx, model.grid.ny, model.grid.nz);
    std::fprintf(report, "terms: %d\n", model.terms.count());
    std::fprintf(report, "min: %s\n", FormatGeneral(statistics.min).c_str());
    std::fprintf(report, "max: %s\n", FormatGeneral(statistics.max).c_str());
    std::fprintf(report, "mean: %s\n", FormatGeneral(statistics.mean).c_str());
    std::fprintf(report, "rms: %s\n", FormatGeneral(statistics.rms).c_str());
    // k and R1 appear only when a scale fit exists; the JSON output writes them as null instead.
    if (*fit) std::fprintf(report, "k: %.5g\nR1: %.4f\n", (*fit)->k, (*fit)->r1);
    if (histogram) PrintHistogram(report, *histogram, MapUnits(model.grid));
  }
  // The report is flushed before any map file is written, so its text is out before a file that
  // may also go to standard output.
  std::fflush(report);

  // Both files or neither: a refused second file must not leave the first written.
  if (!grdPath.empty() && !ccp4Path.empty()) {
    // Both paths are checked before either is written; with a single file, WriteOutput's own
    // failure is enough.
    for (const std::string& path : {grdPath, ccp4Path})
      if (Status writable = CheckOutput(path); !writable)
        return RunFailure(spec.name, path, writable.reason());
  }
  // GRD first, then CCP4; an empty path is skipped and the first failed write ends the command.
  for (const auto& [path, format] : {std::pair{grdPath, MapFormat::Grd}, std::pair{ccp4Path, MapFormat::Ccp4}}) {
    if (path.empty()) continue;
    // format is captured through its own init-capture because a C++17 lambda cannot capture a
    // structured binding.
    const Status written = WriteOutput(path, [&, format = format](std::ostream& out) {
      return WriteMapTo(model, format, out);
    });
    if (!written) return RunFailure(spec.name, path, written.reason());
  }
  return ExitSuccess;
}

}  // namespace zelka
