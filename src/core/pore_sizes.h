/// @file
/// @brief The pore-size run of the window and the command line: the density
/// at a level, or the atoms' hard spheres, sampled with random points.
#pragma once

#include <optional>
#include <string>

#include "calc/calc_progress.h"
#include "calc/hard_sphere_pores.h"
#include "calc/pore_size.h"
#include "model/atom_list.h"
#include "model/map_model.h"
#include "model/result.h"

namespace zelka {

/// What is occupied and how it is sampled.
struct PoreSizeRequest {
  PoreSizeInputs sampling;  ///< its level is ignored for hard spheres
  bool spheres = false;     ///< occupied: inside an atom's hard sphere, not the density
  SphereOptions sphereOptions;
};

/// A finished run.
struct PoreSizes {
  PoreSizeResult run;
  /// Hard spheres only: the largest empty sphere they leave, found exactly (A).
  std::optional<double> largestCavity;
};

/// Samples the grid map of `model` (density), or the hard spheres of the
/// atoms placed in its crystal. Fails with the reason (no map, no atoms,
/// nothing occupied, too little memory); cancelled when `progress` asks.
Result<PoreSizes> CalculatePoreSizes(const MapModel& model, const AtomList& atoms,
                                     const PoreSizeRequest& request,
                                     const CalcProgress& progress = {});

/// Writes the run's table to `path`, replacing a file there only when complete.
Status SavePoreSizes(const PoreSizes& sizes, const std::string& path);

}  // namespace zelka
