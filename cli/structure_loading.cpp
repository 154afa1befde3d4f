#include "structure_loading.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

#include "calc/grid_map.h"
#include "files/cif_loading.h"
#include "files/reflection_consistency.h"
#include "files/reflection_partner.h"

namespace zelka {

const char* const MapOptionsUsage =
    "  --reflections FILE  then load only the reflections of FILE's first block;\n"
    "                      'auto': the .fcf file of the same name beside STRUCTURE\n"
    "  --block N           block of STRUCTURE to load (default 0)\n"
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

// The shortest text that reads back as the same float: 0.01, not the
// 0.00999999977648258 that its double shows.
std::string ShortestText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

bool ReadBlockNumber(const std::string& text, int& value) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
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
    if (c != "fobs" && c != "fcalc" && c != "diff") {
      error = "--coef must be fobs, fcalc or diff, not '" + c + "'";
      return OptionParse::Bad;
    }
    options.coef = c;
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
  } else if (options.structure.empty() && !a.empty() && a[0] != '-') {
    options.structure = a;
  } else {
    return OptionParse::NotMine;
  }
  return OptionParse::Taken;
}

bool LoadStructure(const MapOptions& options, MapModel& model, AtomList& atoms,
                   std::string& error) {
  std::unique_ptr<CifReader> reader = ReadCifFile(options.structure);
  if (!reader) {
    error = "Zelka: Error Reading CIF! (" + options.structure + ")";
    return false;
  }
  if (options.block >= reader->blockCount) {
    error = "no block " + std::to_string(options.block) + " in " + options.structure + " (it has " +
            std::to_string(reader->blockCount) + ")";
    return false;
  }
  reader->currentBlock = options.block;
  reader->ReadBlock();
  if (!reader->hasCell) {
    error = "block " + std::to_string(options.block) + " of " + options.structure + " has no cell";
    return false;
  }
  LoadChosenData(*reader, model, atoms, true, reader->hasSymmetry, reader->hasAtoms,
                 reader->hasReflections);
  if (!model.crystal.cellIsValid()) {
    error = "the cell of " + options.structure +
            " is degenerate (a length not positive or angles enclosing no volume)";
    return false;
  }
  if (options.reflections.empty()) return true;

  std::string path = options.reflections;
  if (path == "auto") {
    path = zelka::FindReflectionPartner(options.structure);
    if (path.empty()) {
      error = "--reflections auto: no .fcf file of the same name beside " + options.structure;
      return false;
    }
  }
  const zelka::StatedCrystal structureStates = zelka::StatedByBlock(*reader);
  reader = ReadCifFile(path);
  if (!reader) {
    error = "Zelka: Error Reading CIF! (" + path + ")";
    return false;
  }
  reader->currentBlock = 0;
  reader->ReadBlock();
  if (!reader->hasReflections) {
    error = "the first block of " + path + " has no reflections";
    return false;
  }
  const std::string warning = zelka::ConsistencyWarning(structureStates, options.structure,
                                                        zelka::StatedByBlock(*reader), path);
  if (!warning.empty()) std::fprintf(stderr, "zelka-cli: warning: %s\n", warning.c_str());
  LoadChosenData(*reader, model, atoms, false, false, false, true);
  return true;
}

bool CalculateMap(const MapOptions& options, MapModel& model, std::string& error) {
  if (!model.reflections.HasUsableReflections()) {
    error = "no usable reflections (indices with Fobs or Fcalc) are loaded";
    return false;
  }
  if (!IsGridStepAcceptable(model.crystal.cell(), options.grid)) {
    error = "grid spacing " + ShortestText(options.grid) +
            " A refused: it must be above 0.01 A and below a quarter of the shortest cell edge";
    return false;
  }
  const std::string coef = !options.coef.empty()         ? options.coef
                           : model.reflections.HasFobs() ? "fobs"
                                                         : "fcalc";
  model.grid.step = options.grid;
  model.grid.fobsScale = options.k;
  return CalcMapGrid(model, coef == "fobs", coef == "fcalc", coef == "diff", options.patterson,
                     &error) == 1;
}

}  // namespace zelka
