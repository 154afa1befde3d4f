#include "structure_loading.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

#include "calc/observed_amplitudes.h"

namespace zelka {

template <typename T>
bool ReadNumber(const std::string& text, T& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  T v;
  if constexpr (std::is_same_v<T, float>) {
    v = std::strtof(text.c_str(), &end);
  } else {
    v = std::strtod(text.c_str(), &end);
  }
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return false;
  value = v;
  return true;
}
template bool ReadNumber<float>(const std::string&, float&);
template bool ReadNumber<double>(const std::string&, double&);

namespace {

// "X,Y,Z": three finite numbers separated by commas.
bool ReadPosition(const std::string& text, Vec3f& xyz) {
  std::size_t from = 0;
  for (int e = 0; e < 3; ++e) {
    const std::size_t comma = e < 2 ? text.find(',', from) : text.size();
    if (comma == std::string::npos) return false;
    if (!ReadNumber(text.substr(from, comma - from), xyz[e])) return false;
    from = comma + 1;
  }
  return true;
}

}  // namespace

Result<MapOptions> ReadMapOptions(const ParsedArgs& args) {
  MapOptions options;
  if (!args.operands.empty()) options.structure = args.operands.front();
  options.reflections = args.Text("--reflections");
  options.block = static_cast<int>(args.Number("--block", 0));
  options.mergeDuplicates = args.Has("--merge-duplicates");
  const std::string coefficient = args.Text("--coef");
  if (coefficient == "fobs") options.coefficient = MapCoefficient::Fobs;
  if (coefficient == "fcalc") options.coefficient = MapCoefficient::Fcalc;
  if (coefficient == "diff") options.coefficient = MapCoefficient::Difference;
  if (args.Has("--k")) {
    const double k = args.Number("--k", 1);
    if (!(k > 0) || !(k < 1e30)) return Failure{"--k must be a scale above 0, not '" + args.Text("--k") + "'"};
    options.k = static_cast<float>(k);
  }
  options.patterson = args.Has("--patterson");
  options.gridGiven = args.Has("--grid");
  options.grid = static_cast<float>(args.Number("--grid", options.grid));
  if (args.Has("--smf") && args.Has("--imf")) return Failure{"--smf and --imf exclude each other"};
  if (args.Has("--smf")) options.minimum = MinimumFunction::Symmetry;
  if (args.Has("--imf")) {
    if (!ReadPosition(args.Text("--imf"), options.imageCentre))
      return Failure{"--imf needs X,Y,Z, not '" + args.Text("--imf") + "'"};
    options.minimum = MinimumFunction::Image;
  }
  if (options.minimum) options.patterson = true;
  options.mapOptionGiven = !coefficient.empty() || options.k || options.patterson || options.gridGiven;
  return options;
}

StructureFiles FilesOf(const MapOptions& options) {
  return {options.structure, options.block, options.reflections, options.mergeDuplicates};
}

Status LoadCommandFiles(const MapOptions& options, MapModel& model, AtomList& atoms) {
  LoadReport report;
  Status loaded = LoadStructure(FilesOf(options), model, atoms, &report);
  for (const std::string& warning : report.warnings)
    std::fprintf(stderr, "zelka-cli: warning: %s\n", warning.c_str());
  if (loaded) ApplyMergedIntensities(model);
  return loaded;
}

MapSettings SettingsOf(const MapOptions& options, const std::optional<ScaleFit>& fit,
                       const MapModel* phased) {
  // The fit left Fobs times its factor on the scale of Fcalc (1 / k, or 1 when
  // the intensities were put on the absolute scale): --k K replaces k by K.
  double factor = options.k ? 1 / *options.k : 1.0;
  if (fit && phased) {
    factor = phased->grid.fobsScale;
    if (options.k) factor *= fit->k / *options.k;
  }
  return {options.coefficient, static_cast<float>(factor), options.patterson, options.grid};
}

}  // namespace zelka
