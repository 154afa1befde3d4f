#include "structure_loading.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "calc/observed_amplitudes.h"

namespace zelka {

const char* const MapOptionsUsage =
    "  --reflections FILE  then load only the reflections of FILE's first block, or\n"
    "                      the rows h k l Fo^2 sigma of a .hkl file; 'auto': the\n"
    "                      .fcf file of the same name beside STRUCTURE (for a\n"
    "                      .res/.ins STRUCTURE the .hkl, else the .fcf)\n"
    "  --block N           block of STRUCTURE to load (default 0)\n"
    "  --merge-duplicates  merge atoms listed twice at one site into the first\n"
    "  --coef C            fobs, fcalc or diff (k Fobs - Fcalc); default fobs,\n"
    "                      or fcalc when there is no Fobs\n"
    "  --k K               factor k of the difference map (default 1.0)\n"
    "  --patterson         the Patterson map of the coefficients\n"
    "  --grid S            grid spacing in Angstrom (default 0.15)\n";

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

bool ReadBlockNumber(const std::string& text, int& value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + text.size() || errno == ERANGE || v > 1000000) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

OptionParse ParseMapOption(const Args& args, std::size_t& i, MapOptions& options,
                           std::string& error) {
  const std::string& a = args[i];
  const bool valued =
      a == "--reflections" || a == "--block" || a == "--coef" || a == "--k" || a == "--grid";
  if (valued && i + 1 >= args.size()) {
    error = a + " needs a value";
    return OptionParse::Bad;
  }
  if (a == "--reflections") {
    options.reflections = args[++i];
  } else if (a == "--block") {
    if (!ReadBlockNumber(args[++i], options.block)) {
      error = "bad block number '" + args[i] + "'";
      return OptionParse::Bad;
    }
  } else if (a == "--coef") {
    const std::string& c = args[++i];
    if (c == "fobs") {
      options.coefficient = MapCoefficient::Fobs;
    } else if (c == "fcalc") {
      options.coefficient = MapCoefficient::Fcalc;
    } else if (c == "diff") {
      options.coefficient = MapCoefficient::Difference;
    } else {
      error = "--coef must be fobs, fcalc or diff, not '" + c + "'";
      return OptionParse::Bad;
    }
    options.mapOptionGiven = true;
  } else if (a == "--k") {
    if (!ReadNumber(args[++i], options.k)) {
      error = "bad factor k '" + args[i] + "'";
      return OptionParse::Bad;
    }
    options.mapOptionGiven = true;
  } else if (a == "--grid") {
    if (!ReadNumber(args[++i], options.grid)) {
      error = "bad grid spacing '" + args[i] + "'";
      return OptionParse::Bad;
    }
    options.mapOptionGiven = true;
  } else if (a == "--patterson") {
    options.patterson = true;
    options.mapOptionGiven = true;
  } else if (a == "--merge-duplicates") {
    options.mergeDuplicates = true;
  } else if (options.structure.empty() && !a.empty() && a[0] != '-') {
    options.structure = a;
  } else {
    return OptionParse::NotMine;
  }
  return OptionParse::Taken;
}

StructureFiles FilesOf(const MapOptions& options) {
  return {options.structure, options.block, options.reflections, options.mergeDuplicates};
}

MapSettings SettingsOf(const MapOptions& options) {
  return {options.coefficient, options.k, options.patterson, options.grid};
}

Status LoadCommandFiles(const MapOptions& options, MapModel& model, AtomList& atoms) {
  LoadReport report;
  Status loaded = LoadStructure(FilesOf(options), model, atoms, &report);
  for (const std::string& warning : report.warnings)
    std::fprintf(stderr, "zelka-cli: warning: %s\n", warning.c_str());
  if (loaded) ApplyMergedIntensities(model);
  return loaded;
}

}  // namespace zelka
