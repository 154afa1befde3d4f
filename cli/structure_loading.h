/// @file
/// @brief Loading a structure (and a reflection file) and calculating its grid
/// map for the subcommands, with the options they share.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "calc/minimum_function.h"
#include "calc/scale_fit.h"
#include "commands.h"
#include "option_table.h"
#include "core/map_calculation.h"
#include "core/structure_loading.h"
#include "model/atom_list.h"
#include "model/map_model.h"
#include "model/result.h"

namespace zelka {

/// The options shared by every command that loads a structure and makes a map
/// (command_table.cpp): --block N --reflections FILE --coef fobs|fcalc|diff
/// --k K --patterson --grid S, and --smf, --imf X,Y,Z.
struct MapOptions {
  std::string structure;    ///< the STRUCTURE argument
  std::string reflections;  ///< --reflections FILE; empty when not given
  int block = 0;            ///< --block N of STRUCTURE
  /// --coef fobs|fcalc|diff; none given: Fobs, or Fcalc without Fobs
  std::optional<MapCoefficient> coefficient;
  /// --k: the scale k of Fobs ~ k Fcalc; the difference map is Fobs / k - Fcalc
  std::optional<float> k;
  bool patterson = false;
  float grid = 0.15f;           ///< grid spacing in Angstrom
  bool gridGiven = false;       ///< --grid was given
  bool mapOptionGiven = false;  ///< --coef, --k, --patterson, --grid, --smf or --imf was given
  bool mergeDuplicates = false;  ///< --merge-duplicates: atoms listed twice merged
  std::optional<MinimumFunction> minimum;  ///< --smf or --imf
  Vec3f imageCentre{};                     ///< the position of --imf
};

/// Reads a whole argument as a finite number of the type's range (float or
/// double); false for empty text, trailing characters or a value out of range.
template <typename T>
bool ReadNumber(const std::string& text, T& value);
extern template bool ReadNumber<float>(const std::string&, float&);
extern template bool ReadNumber<double>(const std::string&, double&);

/// The shared options of a command's arguments; the first operand is
/// STRUCTURE. A failure is a usage error naming the option.
Result<MapOptions> ReadMapOptions(const ParsedArgs& args);

/// STRUCTURE, its block and the --reflections FILE, for LoadStructure.
StructureFiles FilesOf(const MapOptions& options);

/// LoadStructure of the files the options name; a cell or symmetry of the
/// reflections that differs from the structure's is printed as a warning on
/// standard error and the load goes on.
Status LoadCommandFiles(const MapOptions& options, MapModel& model, AtomList& atoms);

/// The map the options ask for, for CalculateMap (core/map_calculation.h),
/// with --smf or --imf passed beside it. --k is the k of Fobs ~ k Fcalc that
/// map and info print: the difference map is Fobs / k - Fcalc. `fit` is that
/// of phases from the atoms, when they were phased (PrepareAtomReflections),
/// and `phased` the model they left: its Fobs factor is kept, or rescaled
/// from the fitted k to --k.
MapSettings SettingsOf(const MapOptions& options, const std::optional<ScaleFit>& fit = {},
                       const MapModel* phased = nullptr);

}  // namespace zelka
