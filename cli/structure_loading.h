/// @file
/// @brief Loading a structure (and a reflection file) and calculating its grid
/// map for the subcommands, with the options they share.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "calc/minimum_function.h"
#include "commands.h"
#include "core/map_calculation.h"
#include "core/structure_loading.h"
#include "model/atom_list.h"
#include "model/map_model.h"
#include "model/result.h"

namespace zelka {

/// Usage lines of the shared options, for the subcommands' help texts.
extern const char* const MapOptionsUsage;

/// The options shared by map, section and psd:
/// --reflections FILE --block N --coef fobs|fcalc|diff --k K --patterson --grid S.
struct MapOptions {
  std::string structure;    ///< the STRUCTURE argument
  std::string reflections;  ///< --reflections FILE; empty when not given
  int block = 0;            ///< --block N of STRUCTURE
  /// --coef fobs|fcalc|diff; none given: Fobs, or Fcalc without Fobs
  std::optional<MapCoefficient> coefficient;
  float k = 1.0f;           ///< factor of k Fobs - Fcalc
  bool patterson = false;
  float grid = 0.15f;           ///< grid spacing in Angstrom
  bool mapOptionGiven = false;  ///< --coef, --k, --patterson or --grid was given
  bool mergeDuplicates = false; ///< --merge-duplicates: atoms listed twice merged
};

/// Reads a whole argument as a finite number of the type's range (float or
/// double); false for empty text, trailing characters or a value out of range.
template <typename T>
bool ReadNumber(const std::string& text, T& value);
extern template bool ReadNumber<float>(const std::string&, float&);
extern template bool ReadNumber<double>(const std::string&, double&);

/// Result of ParseMapOption.
enum class OptionParse { Taken, NotMine, Bad };

/// Takes args[i] when it is one of the shared options, with its value (i then
/// points at the last argument used). A bare argument not starting with '-' is
/// taken as STRUCTURE when none has been given yet. Bad: a value is missing or
/// unreadable, and error says which.
OptionParse ParseMapOption(const Args& args, std::size_t& i, MapOptions& options,
                           std::string& error);

/// STRUCTURE, its block and the --reflections FILE, for LoadStructure.
StructureFiles FilesOf(const MapOptions& options);

/// LoadStructure of the files the options name; a cell or symmetry of the
/// reflections that differs from the structure's is printed as a warning on
/// standard error and the load goes on.
Status LoadCommandFiles(const MapOptions& options, MapModel& model, AtomList& atoms);

/// The map the options ask for, for CalculateMap (core/map_calculation.h).
MapSettings SettingsOf(const MapOptions& options);

}  // namespace zelka
