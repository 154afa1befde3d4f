/// @file
/// @brief The pore-size run of the window and the command line: the density
/// at a level, or the atoms' hard spheres, sampled with random points.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calc/calc_progress.h"
#include "calc/hard_sphere_pores.h"
#include "calc/pore_size.h"
#include "files/pore_size_writer.h"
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

/// The bin width of the data table unless one is asked for (A).
inline constexpr double DefaultPoreSizeBin = 0.25;

/// The run as a data table (files/pore_size_writer.h): its record (`notes`
/// name the input and the settings), the distribution in bins of `binWidth` A.
PoreSizeData DataOf(const PoreSizes& sizes, double binWidth, std::vector<std::string> notes);

/// How a run is saved: the data table, or the original layout (a header, 60
/// classes of D_max / 50, the porosity; CR LF).
enum class PoreSizeLayout { Data, Original };

/// The layout a file's name asks for: the original for a name ending in
/// .psd (any case), else the data table.
PoreSizeLayout PoreSizeLayoutOfName(const std::string& path);

/// Writes the run's table to `path`, replacing a file there only when complete.
Status SavePoreSizes(const PoreSizes& sizes, const std::string& path);
Status SavePoreSizes(const PoreSizeData& data, const std::string& path);

}  // namespace zelka
