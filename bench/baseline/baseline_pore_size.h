/// @file
/// @brief The pore-size sampling as it was first written, for comparison only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace baseline {

/// The grid map and cell the sampling reads.
struct PoreGrid {
  int gridNx = 0, gridNy = 0, gridNz = 0;
  std::array<float, 6> cellMetric{};  ///< a, b, c, cos alpha, cos beta, cos gamma
  std::vector<float> values;          ///< nz sections of nx * ny, y fastest
  float GridValue(int x, int y, int z) const {
    return values[(static_cast<std::size_t>(z) * gridNx + x) * gridNy + y];
  }
};

struct Run {
  std::vector<std::vector<float>> radiusSq;
  std::array<double, 60> histogram{};
  float level = 0;
  int points = 0;
  int sectionCount = 0;
  std::optional<std::uint32_t> seed;
  std::uint32_t usedSeed = 0;
  float maxRadiusSq = 0;
  std::int64_t total = 0;
  double porosity = 0;
  std::string message;
};

/// 1, or -1 when there is no map or nothing is occupied.
int SamplePoreSizes(Run& run, const PoreGrid& model);

}  // namespace baseline
