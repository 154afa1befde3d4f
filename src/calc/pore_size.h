/// @file
/// @brief Pore-size distribution and porosity of a grid map by random sampling.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/map_model.h"
#include "model/pore_size_table.h"

namespace zelka {

/// How the nearest occupied grid point and the grid points of a sphere are found.
enum class PoreSearch {
  Plain,  ///< a scan of the whole box about every random point
  Fast,   ///< a walk outward from the random point; the same results
};

/// The message of a run refused because nothing is occupied at its level.
inline constexpr std::string_view NoOccupiedPointMessage = "no occupied grid point at this level";

/// One pore-size run: its inputs, the credited radii and the histogram.
struct PoreSizeRun {
  /// Per grid point the largest squared sphere radius (A^2) credited to it;
  /// sectionCount sections of nx * ny values, point (x, y, z) at
  /// element x * ny + y of section z, as in GridMap.
  std::vector<std::vector<float>> radiusSq;
  /// Empty grid points per size class (whole counts; doubles stay exact far
  /// beyond the 2^24 points where a float counter stops growing).
  std::array<double, PoreSizeClasses> histogram{};
  float level = 0;  ///< a grid point is occupied when its density's whole part is at least this
  int points = 0;   ///< random points still to be drawn; counts down to 0
  int sectionCount = 0;

  std::optional<std::uint32_t> seed;  ///< the clock in seconds when empty
  PoreSearch search = PoreSearch::Fast;
  /// Set from another thread to stop the run: it then returns
  /// PoreSizeCancelled and writes no file.
  const std::atomic<bool>* cancel = nullptr;

  // Results.
  std::uint32_t usedSeed = 0;
  float maxRadiusSq = 0;   ///< Cmax, the largest squared radius found
  std::int64_t total = 0;  ///< empty grid points that received a sphere
  double porosity = 0;     ///< total as a percentage of all grid points
  std::string message;     ///< why the run was refused or the file not written
};

/// What the calculation returns when run.cancel was set.
inline constexpr int PoreSizeCancelled = -2;

/// Receives the progress caption: " Calculation... N %" while sampling, "Ok" at the end.
using PoreSizeProgress = std::function<void(std::string_view caption)>;

/// Samples the current grid map and has files/ write its table
/// (WritePoreSizeTable: lines ended by CR LF, replaced only when complete).
/// Returns 1 when the file was written
/// (run.total 0 means no grid point received a sphere: every percentage and
/// the porosity are then 0); 0 when the file cannot be written (message set,
/// an existing file is left as it was); -1 when the run is refused before
/// sampling, with no file written: there is no grid map, or no grid point is
/// occupied at run.level (NoOccupiedPointMessage); PoreSizeCancelled when
/// run.cancel was set (no file written, an existing one left as it was).
int CalcPoreSizes(PoreSizeRun& run, const MapModel& model, const PoreSizeProgress& progress,
                  const std::string& fileName);

/// CalcPoreSizes's first check: false, with the reason, when no file can be
/// created beside fileName (so that a long run is not made for nothing).
bool CanWritePoreSizeFile(const std::string& fileName, std::string& reason);

/// The same sampling, histogram and porosity without a file: 1, or -1 when
/// refused. The random points are drawn in order; their nearest occupied points
/// and then the sections are calculated over the cores, with the same results
/// as one point after the other. The progress captions come from the calling
/// thread.
int SamplePoreSizes(PoreSizeRun& run, const MapModel& model, const PoreSizeProgress& progress);

/// The table of a finished run: diameters, volume shares and porosity.
PoreSizeTable TableOf(const PoreSizeRun& run);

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
