/// @file
/// @brief GridMap: a calculated density map of the whole cell on a regular grid.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace zelka {

/// Which amplitudes a map is made from.
enum class MapCoefficient { Fobs, Fcalc, Difference };

/// What the values of a grid map are.
enum class MapKind {
  Fourier,          ///< a Fourier (electron density) map
  Patterson,        ///< a Patterson map
  MinimumFunction,  ///< a minimum function made from a Patterson map
};

/// The extremes and spread of a map's values.
struct MapStatistics {
  float min = 0;
  float max = 0;
  float mean = 0;
  float rms = 0;  ///< root mean square deviation from the mean (sigma)
};

/// The grid map and the spacing asked for the next one. Point (x, y, z) is
/// element Index(x, y, z) = (z * nx + x) * ny + y of one buffer: nz sections of
/// nx * ny values, y fastest.
struct GridMap {
  float step = 0.15f;       ///< requested spacing in Angstrom
  float fobsScale = 0;      ///< k of the difference map k Fobs - Fcalc
  bool calculated = false;  ///< a map has been calculated and is held
  MapKind kind = MapKind::Fourier;
  int nx = 0, ny = 0, nz = 0;
  std::vector<float> values;
  float minValue = 0;
  float maxValue = 0;
  float scale = 1.0f;  ///< 512 over the largest magnitude, 0 for a map of zeros
  /// What the map shows, to name it: the coefficient it was made from and,
  /// for a minimum function, whether it is taken about an atom (imageAtom).
  MapCoefficient coefficient = MapCoefficient::Fobs;
  bool fromModel = false;  ///< the Fcalc were calculated from the atoms, not read
  /// The difference terms carried weights (the residual density's w).
  bool weightedDifference = false;
  bool imageMinimum = false;
  std::array<float, 3> imageAtom{};
  /// The values' own figures (a minimum function keeps the Patterson map's
  /// minValue and maxValue for its colour scale, but not these).
  MapStatistics statistics;

  std::size_t Index(int x, int y, int z) const {
    return (static_cast<std::size_t>(z) * static_cast<std::size_t>(nx) +
            static_cast<std::size_t>(x)) *
               static_cast<std::size_t>(ny) +
           static_cast<std::size_t>(y);
  }
  float At(int x, int y, int z) const { return values[Index(x, y, z)]; }
  std::size_t SectionSize() const { return static_cast<std::size_t>(nx) * ny; }
  float* Section(int z) { return values.data() + static_cast<std::size_t>(z) * SectionSize(); }
  const float* Section(int z) const {
    return values.data() + static_cast<std::size_t>(z) * SectionSize();
  }
  /// Sets the size and fills the buffer with zeros.
  void Resize(int x, int y, int z) {
    nx = x;
    ny = y;
    nz = z;
    values.assign(SectionSize() * static_cast<std::size_t>(z), 0.0f);
  }
  bool IsPatterson() const { return kind == MapKind::Patterson; }

  /// A calculated map whose buffer matches its size: what the map calculations
  /// need before they read it.
  bool HoldsMap() const {
    if (!calculated || nx <= 0 || ny <= 0 || nz <= 0) return false;
    return values.size() == SectionSize() * static_cast<std::size_t>(nz);
  }
  /// Drops the values and gives their memory back; the map is no longer held.
  void Release() {
    std::vector<float>().swap(values);
    calculated = false;
  }
};

}  // namespace zelka
