/// @file
/// @brief Whether a reflection file states the same cell and symmetry as the
/// structure it is loaded with.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "files/cif_reader.h"
#include "model/map_model.h"
#include "model/vec.h"

namespace zelka {

/// What one block states about its crystal.
struct StatedCrystal {
  bool hasCell = false;
  std::array<float, 6> cell{};
  std::vector<Mat3f> rotations;     ///< empty when the block states no symmetry
  std::vector<Vec3f> translations;  ///< beside rotations
};

/// Cell and operations as the block read into `reader` states them.
StatedCrystal StatedByBlock(const CifReader& reader);
/// Cell and operations the model holds (its lattice and symmetry as loaded).
StatedCrystal StatedByModel(const MapModel& model);

/// Largest differences accepted: 0.5 % of a length, 0.5 degree of an angle.
inline constexpr double CellLengthTolerance = 0.005;
inline constexpr double CellAngleTolerance = 0.5;

/// The warning for reflections that state another crystal than the structure,
/// naming both values: a cell that differs beyond the tolerances, or other
/// symmetry operations (compared as sets, translations modulo whole cells).
/// Empty when they agree, or when the reflections state no cell (or no
/// symmetry), which is accepted silently. The names label the two files.
std::string ConsistencyWarning(const StatedCrystal& structure, const std::string& structureName,
                               const StatedCrystal& reflections,
                               const std::string& reflectionsName);

}  // namespace zelka
