/// @file
/// @brief Loading a structure (and a reflection file) and calculating its grid
/// map for the subcommands, with the options they share.
#pragma once

#include <cstddef>
#include <string>

#include "commands.h"
#include "model/atom_list.h"
#include "model/map_model.h"

namespace zelka {

/// Usage lines of the shared options, for the subcommands' help texts.
extern const char* const MapOptionsUsage;

/// The options shared by map, section and psd:
/// --reflections FILE --block N --coef fobs|fcalc|diff --k K --patterson --grid S.
struct MapOptions {
  std::string structure;    ///< the STRUCTURE argument
  std::string reflections;  ///< --reflections FILE; empty when not given
  int block = 0;            ///< --block N of STRUCTURE
  std::string coef;         ///< "fobs", "fcalc" or "diff"; empty: fobs, or fcalc without Fobs
  float k = 1.0f;           ///< factor of k Fobs - Fcalc
  bool patterson = false;
  float grid = 0.15f;           ///< grid spacing in Angstrom
  bool mapOptionGiven = false;  ///< --coef, --k, --patterson or --grid was given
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

/// Loads every group that block `block` of STRUCTURE holds (it must hold a
/// cell), then, with --reflections, only the reflections of FILE's first block.
/// False with a message when a file cannot be read or lacks what is needed.
bool LoadStructure(const MapOptions& options, MapModel& model, AtomList& atoms, std::string& error);

/// Calculates the grid map the options ask for. The spacing must be one the
/// grid-map panel accepts. False with a message otherwise, or when the map
/// cannot be made (no reflections, no such amplitudes, grid too large).
bool CalculateMap(const MapOptions& options, MapModel& model, std::string& error);

}  // namespace zelka
