// zelka-cli psd: calculates the grid map as `map` does (or places the atoms'
// hard spheres), then the pore-size distribution of its empty space; writes
// the result table, prints the porosity (as text or JSON) and draws the
// distribution.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "atom_options.h"
#include "command_output.h"
#include "command_table.h"
#include "command_map.h"
#include "commands.h"
#include "core/pore_sizes.h"
#include "files/json_writer.h"
#include "files/line_chart_svg.h"
#include "files/pore_size_writer.h"
#include "helper_program.h"
#include "structure_loading.h"

namespace zelka {

namespace {

enum class PlotFormat { Unknown, Svg, Png };

// Chooses the drawing format from the last four characters of the --plot path, ignoring case, so
// "Pores.PNG" gives Png. "-" stands for standard output and always means SVG. A name under five
// characters gives Unknown, so a bare ".svg" with nothing before the ending is refused.
PlotFormat PlotFormatOfName(const std::string& path) {
  if (path == "-") return PlotFormat::Svg;
  if (path.size() < 5) return PlotFormat::Unknown;
  std::string ending = path.substr(path.size() - 4);
  // The cast to unsigned char keeps std::tolower defined for characters whose char value is
  // negative.
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ending == ".svg") return PlotFormat::Svg;
  if (ending == ".png") return PlotFormat::Png;
  return PlotFormat::Unknown;
}

// Formats v with a fixed count of decimals, e.g. Fixed(3.14159, 2) gives "3.14"; snprintf stops at
// the 48-character buffer.
std::string Fixed(double v, int digits) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

// The distribution in the table's fixed bins, each at its centre, so that
// plots of runs with other seeds overlay.
LineChart DistributionChart(const PoreSizeData& data, const std::string& file) {
  LineChart chart;
  // The title carries the two headline numbers and the structure file, so a saved plot still shows
  // which run it came from.
  chart.title = "Porosity " + Fixed(data.porosity, 2) + " %, largest sphere " +
                Fixed(data.largestSphere, 2) + " A (" + file + ")";
  chart.xTitle = "Diameter (A)";
  chart.yTitle = "Volume %";
  for (std::size_t k = 0; k < data.volumePercent.size(); ++k) {
    // Bin k is drawn at its centre: with a bin width of 0.5, k = 0 sits at 0.25 and k = 3 at 1.75.
    chart.x.push_back((static_cast<double>(k) + 0.5) * data.binWidth);
    chart.y.push_back(data.volumePercent[k]);
  }
  return chart;
}

// The record of the run at the head of the table: what was read and how it
// was sampled.
std::vector<std::string> RunNotes(const ParsedArgs& args, const MapOptions& map,
                                  const PoreSizeRequest& request) {
  // The block number is always written, and the reflection file only when one was named.
  std::string input = "input: " + map.structure + " (block " + std::to_string(map.block) + ")";
  if (!map.reflections.empty()) input += ", reflections " + map.reflections;
  std::string settings = "settings: ";
  if (request.spheres) {
    // Any radius table other than Bondi is written as "uff".
    settings += std::string("hard spheres, radii ") +
                (request.sphereOptions.radii == RadiusTable::Bondi ? "bondi" : "uff") +
                ", probe " + Fixed(request.sphereOptions.probe, 3) + " A, grid " +
                Fixed(request.sphereOptions.spacing, 3) + " A";
  } else {
    // The level and k are echoed as the user typed them, not as parsed, so the notes match the
    // command line.
    settings += "density level " + args.Text("--level") + " e/A^3, coefficients " +
                (args.Has("--coef") ? args.Text("--coef") : std::string("default")) +
                (map.patterson ? ", Patterson" : "") +
                (args.Has("--from-atoms") ? ", from the atoms" : "") + ", grid " +
                Fixed(map.grid, 3) + " A";
    if (map.k) settings += ", k " + args.Text("--k");
  }
  // The sampling count ends both branches, because it applies to spheres and density alike.
  settings += ", points " + std::to_string(request.sampling.points);
  return {input, settings};
}

}  // namespace

// Checks every option before any file is read, then builds the occupancy from spheres or from a
// density map and calculates the pore sizes. It then writes the table, the plot and the report, in
// that order. Argument problems return a usage failure; later problems return a run failure that
// names the file.
int RunPsd(const ParsedArgs& args) {
  const CommandSpec& spec = PsdCommand();
  const Result<MapOptions> read = ReadMapOptions(args);
  if (!read) return UsageFailure(spec.name, read.reason());
  MapOptions map = *read;
  const Result<AtomMapOptions> fromAtoms = ReadAtomMapOptions(args);
  if (!fromAtoms) return UsageFailure(spec.name, fromAtoms.reason());
  const bool spheres = args.Has("--spheres");
  const std::string out = args.Text("--out"), plot = args.Text("--plot");
  const bool json = args.Has("--json");
  // The report alone is not enough: without a table, a plot or JSON, nothing of the distribution
  // would be kept.
  if (out.empty() && plot.empty() && !json)
    return UsageFailure(spec.name, "--out, --plot or --json is required");
  // An empty --plot also maps to Unknown, so the check below applies only when a plot was asked
  // for.
  const PlotFormat plotFormat = PlotFormatOfName(plot);
  if (!plot.empty() && plotFormat == PlotFormat::Unknown)
    return UsageFailure(spec.name,
                        "--plot draws SVG or PNG: name a FILE.svg or FILE.png (or - for SVG on "
                        "standard output)");
  // Both on standard output would mix the table text and the SVG in one stream.
  if (out == "-" && plot == "-") return UsageFailure(spec.name, "only one file can go to standard output");
  // Spheres mark occupancy by atom radii, so any option that shapes a density map contradicts
  // --spheres.
  if (spheres && (args.Has("--level") || fromAtoms->fromAtoms || map.k || map.patterson ||
                  map.coefficient))
    return UsageFailure(spec.name,
                        "--spheres takes no density options (--level, --coef, --k, --patterson, "
                        "--from-atoms)");
  if (!spheres && args.Has("--probe")) return UsageFailure(spec.name, "--probe needs --spheres");
  if (!spheres && args.Has("--radii")) return UsageFailure(spec.name, "--radii needs --spheres");
  // Which density counts as wall depends on the map: no level suits every one.
  if (!spheres && !args.Has("--level"))
    return UsageFailure(spec.name,
                        "--level is required: the density (e/A^3) from which a grid point is "
                        "occupied, e.g. --level 1 (or --spheres for the atoms' hard spheres)");
  // The bin width only groups the results in DataOf; it does not change the sampling.
  const double binWidth = args.Number("--bin", DefaultPoreSizeBin);
  PoreSizeRequest request;
  request.spheres = spheres;
  PoreSizeInputs& run = request.sampling;
  run.points = static_cast<int>(args.Number("--points", 100000));
  // Without --seed, run.seed keeps its default; the seed actually used comes back in
  // result.usedSeed and is reported.
  if (args.Has("--seed")) run.seed = static_cast<std::uint32_t>(args.Number("--seed", 0));
  const double level = args.Number("--level", 0);
  // 3e38 is just under the largest float (about 3.4e38), so the cast below stays finite.
  if (std::fabs(level) > 3e38) return UsageFailure(spec.name, "--level is out of range: " + args.Text("--level"));
  // With --spheres the level is 0 and unused.
  run.level = static_cast<float>(level);
  SphereOptions& sphereOptions = request.sphereOptions;
  // Only the exact text "bondi" changes the table; any other value keeps the default.
  if (args.Text("--radii") == "bondi") sphereOptions.radii = RadiusTable::Bondi;
  if (args.Has("--probe")) {
    const double probe = args.Number("--probe", 0);
    // Written as !(probe >= 0) so that a NaN probe is refused as well as a negative one.
    if (!(probe >= 0))
      return UsageFailure(spec.name, "--probe needs a radius of 0 or more Angstrom, not '" +
                                         args.Text("--probe") + "'");
    sphereOptions.probe = static_cast<float>(probe);
  }
  // Both destinations are checked before loading and calculating, so an unwritable path fails fast
  // rather than after a long run.
  for (const std::string& path : {out, plot})
    if (!path.empty())
      if (Status writable = CheckOutput(path); !writable)
        return RunFailure(spec.name, path, writable.reason());
  std::FILE* report = ReportStream(args, spec);
  const std::string& structure = map.structure;

  MapModel model;
  AtomList atoms;
  if (spheres) {
    if (Status loaded = LoadCommandFiles(map, model, atoms); !loaded)
      return RunFailure(spec.name, structure, loaded.reason());
    if (atoms.count() == 0) return RunFailure(spec.name, structure, "no atoms to place spheres on");
    // An explicit --grid overrides the sphere spacing; otherwise the sphere default stands.
    if (map.gridGiven) sphereOptions.spacing = map.grid;
  } else if (const auto fit = MakeCommandMap(map, *fromAtoms, model, atoms); !fit) {
    return RunFailure(spec.name, structure, fit.reason());
  }
  const Result<PoreSizes> sizes = CalculatePoreSizes(model, atoms, request);
  // The calculation's own reason is passed on with a "refused" prefix.
  if (!sizes) return RunFailure(spec.name, structure, "refused: " + sizes.reason());
  const PoreSizeResult& result = sizes->run;
  const std::optional<double> largestCavity = sizes->largestCavity;
  // DataOf regroups the result into bins of binWidth and puts the run notes at the head of the
  // table.
  const PoreSizeData data = DataOf(*sizes, binWidth, RunNotes(args, map, request));
  if (!out.empty()) {
    const std::string text = PoreSizeDataText(data);
    if (Status written = WriteOutputBytes(out, text); !written)
      return RunFailure(spec.name, out, written.reason());
  }
  if (!plot.empty()) {
    // The SVG text is built for both formats; for PNG it goes to the helper as input, with the
    // plot path as its argument.
    const std::string svg = LineChartSvg(DistributionChart(data, structure));
    // PNG is drawn by the helper that loads Qt; SVG is text written here.
    if (Status written = plotFormat == PlotFormat::Png ? RunHelper("zelka-cli-plot", {plot}, svg)
                                                       : WriteOutputBytes(plot, svg);
        !written)
      return RunFailure(spec.name, plot, written.reason());
  }
  // This goes to stderr whatever the report stream is, so it also appears alongside JSON output.
  if (result.total == 0)
    std::fputs("zelka-cli psd: no empty grid point was reached; every percentage is 0\n", stderr);
  // The JSON branch returns here, so the seed and porosity lines below appear only in text mode.
  if (json) {
    JsonWriter j;
    j.BeginObject()
        .Field("file", structure)
        .Field("occupied", std::string(spheres ? "spheres" : "density"))
        .Field("level", spheres ? std::nullopt : std::optional<double>(level))
        .Field("points", static_cast<int>(args.Number("--points", 100000)))
        .Field("seed", static_cast<long long>(result.usedSeed))
        .Field("porosity_percent", data.porosity)
        .Field("largest_sphere_diameter", data.largestSphere)
        .Field("largest_cavity_diameter", largestCavity)
        .Field("table", out.empty() ? std::nullopt : std::optional<std::string>(out))
        .Field("bin_width", data.binWidth)
        .Key("distribution")
        .BeginArray();
    // Each bin gives its bounds, not its centre: with a width of 0.5, k = 2 covers 1.0 to 1.5.
    for (std::size_t k = 0; k < data.volumePercent.size(); ++k) {
      j.BeginObject()
          .Field("diameter_from", static_cast<double>(k) * data.binWidth)
          .Field("diameter_to", static_cast<double>(k + 1) * data.binWidth)
          .Field("volume_percent", data.volumePercent[k])
          .EndObject();
    }
    j.EndArray().EndObject();
    std::fprintf(report, "%s\n", j.Text().c_str());
    return ExitSuccess;
  }
  // The used seed is printed so that the run can be repeated with --seed.
  std::fprintf(report, "seed: %u\n", result.usedSeed);
  // The original table's own last line, without its line end.
  const std::string text = PoreSizeTableText(TableOf(result));
  // rfind takes the last "Porosity:"; if the table holds none, no porosity line is printed.
  const std::size_t last = text.rfind("Porosity:");
  if (last != std::string::npos) {
    std::string line = text.substr(last);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::fprintf(report, "%s\n", line.c_str());
  }
  // The largest cavity is optional and printed only when the calculation gave one.
  if (largestCavity) std::fprintf(report, "largest cavity diameter: %.3f A\n", *largestCavity);
  return ExitSuccess;
}

}  // namespace zelka
