/// @file
/// @brief DisplayOptions: what the section view shows and how.
#pragma once

#include <array>
#include <cstdint>

#include "model/periodic_grid.h"

namespace zelka {

/// Draw flags passed from the repaint to the renderer.
enum DrawFlags : int {
  DrawSection = 1,
  DrawAtoms = 2,
  DrawCell = 4,
  DrawDensity = 8,
  DrawNegative = 16,
};

/// Where the density of the section comes from.
enum class DensityMode {
  None,     ///< no density is drawn
  Grid,     ///< read from the grid map
  Fourier,  ///< summed over the Fourier terms at each sample
};

/// The colours of the density levels.
enum class ColourScheme {
  Classic,     ///< positive grey to black to red, negative green to blue
  Difference,  ///< positive white to green, negative white to red, as difference maps are read
};

/// An RGB colour as 0xRRGGBB.
using RgbColor = std::uint32_t;

struct DisplayOptions {
  float rotationAngle = 5.0f;  ///< degrees per rotation step
  float sectionStep = 0.3f;    ///< Angstrom per plane step and between slab layers
  float sectionDepth = 0;      ///< full slab thickness in Angstrom
  int depthLayers = 0;         ///< extra layers on each side of the plane
  int imageWidth = 500;
  int imageHeight = 500;
  int pixelBlock = 2;  ///< screen pixels per density sample
  int colorLevels = 512;
  float densityScale = 1.0f;  ///< colour levels per unit density
  DensityMode densityMode = DensityMode::None;
  /// How the grid map is read between its points for the section and the
  /// read-out.
  GridSampling gridSampling = GridSampling::Nearest;
  ColourScheme colourScheme = ColourScheme::Classic;
  std::array<RgbColor, 4> cellEdgeColors{0x808080, 0xFF0000, 0x008000, 0x0000FF};
};

}  // namespace zelka
