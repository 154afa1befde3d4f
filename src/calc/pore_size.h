/// @file
/// @brief Pore-size distribution and porosity of a grid map by random sampling.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calc_progress.h"
#include "model/map_model.h"
#include "model/pore_size_table.h"
#include "model/result.h"

namespace zelka {

/// How the nearest occupied grid point and the grid points of a sphere are found.
enum class PoreSearch {
  Plain,  ///< a scan of the whole box about every random point
  Fast,   ///< a walk outward from the random point; the same results
};

/// The message of a run refused because nothing is occupied at its level.
inline constexpr std::string_view NoOccupiedPointMessage = "no occupied grid point at this level";

/// What a pore-size run samples with.
struct PoreSizeInputs {
  float level = 0;  ///< a grid point is occupied when its density's whole part is at least this
  int points = 0;   ///< random points to draw
  std::optional<std::uint32_t> seed;  ///< the clock in seconds when empty
  PoreSearch search = PoreSearch::Fast;
};

/// What a finished pore-size run found.
struct PoreSizeResult {
  /// Per grid point the largest squared sphere radius (A^2) credited to it;
  /// one vector of nx * ny values per section, point (x, y, z) at element
  /// x * ny + y of section z, as in GridMap.
  std::vector<std::vector<float>> radiusSq;
  /// Empty grid points per size class (whole counts; doubles stay exact far
  /// beyond the 2^24 points where a float counter stops growing).
  std::array<double, PoreSizeClasses> histogram{};
  std::uint32_t usedSeed = 0;
  float maxRadiusSq = 0;      ///< Cmax, the largest squared radius found
  Vec3f largestSphereCentre{};  ///< fractional centre of the sphere of Cmax
  std::int64_t total = 0;     ///< empty grid points that received a sphere
  double porosity = 0;        ///< total as a percentage of all grid points

  /// Diameter of the largest sphere found, A.
  double LargestSphereDiameter() const { return 2.0 * std::sqrt(static_cast<double>(maxRadiusSq)); }
};

/// Samples the grid map: random points are drawn in order; their nearest
/// occupied points and then the sections are calculated over the cores, with
/// the same results as one point after the other. Reports the share done
/// through `progress` (in steps of a hundredth, from the calling thread) and
/// stops, cancelled, when it asks. Fails when there is no grid map or no grid
/// point is occupied at the level (NoOccupiedPointMessage). A result with
/// total 0 means no grid point received a sphere: every percentage and the
/// porosity are then 0.
Result<PoreSizeResult> SamplePoreSizes(const PoreSizeInputs& inputs, const MapModel& model,
                                       const CalcProgress& progress = {});

/// The table of a finished run: diameters, volume shares and porosity.
PoreSizeTable TableOf(const PoreSizeResult& run);

/// The share (percent) of the empty grid points whose sphere diameter lies in
/// each bin [k w, (k + 1) w) of width w (A), from 0 up to the bin of the
/// largest sphere: the same bins whatever the run found, so that runs can be
/// laid over each other. One zero bin when no point received a sphere.
std::vector<double> PoreSizeDistribution(const PoreSizeResult& run, double binWidth);

/// The whole part, toward zero, of the grid map's value at (x, y, z) (indices
/// within the grid); values beyond the int range are clamped, NaN counts as the
/// least int.
int DensityAtGridPoint(const MapModel& model, int x, int y, int z);

/// Squared distance in A^2 between two fractional positions, from the cell metric.
float DistanceSq(const MapModel& model, const Vec3f& p, const Vec3f& q);

/// The run's random generator: a 64-bit linear congruential generator.
class PoreSizeRandom {
 public:
  explicit PoreSizeRandom(std::uint32_t seed)
      : state_(static_cast<std::uint32_t>(seed * 0x015A4E35u + 1u)) {}
  /// The next number, 0 ... 2^31 - 1.
  std::uint32_t Next() {
    state_ = state_ * 0x0000015A00004E35ull + 1u;
    return static_cast<std::uint32_t>(state_ >> 32) & 0x7FFFFFFFu;
  }

 private:
  std::uint64_t state_;
};

}  // namespace zelka
