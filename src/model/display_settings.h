/// @file
/// @brief Display settings and drawing state of the section view.
#pragma once

#include <array>
#include <cstdint>

#include "model/vec.h"

/// Draw flags passed from the repaint to the renderer.
enum DrawFlags : int {
  DrawSection = 1,
  DrawAtoms = 2,
  DrawCell = 4,
  DrawDensity = 8,
  DrawNegative = 16,
};

/// An RGB colour as 0xRRGGBB.
using RgbColor = std::uint32_t;

struct DisplaySettings {
  float rotationAngle = 5.0f;  ///< degrees per rotation step
  float sectionStep = 0.3f;    ///< Angstrom per plane step and between slab layers
  float stepPixels = 0;        ///< sectionStep in frame pixels
  float sectionDepth = 0;      ///< full slab thickness in Angstrom
  int depthLayers = 0;         ///< extra layers on each side of the plane
  int imageWidth = 500;
  int imageHeight = 500;
  int pixelBlock = 2;    ///< screen pixels per density sample
  int colorLevels = 512;
  int densityMode = -1;  ///< -1 none, 0 grid map, 1 Fourier summation
  Vec3f probePoint{};     ///< frame point relative to the rounded cell corner
  Vec3f probeFraction{};  ///< fractional coordinates of the last sample
  std::array<RgbColor, 4> cellEdgeColors{0x808080, 0xFF0000, 0x008000, 0x0000FF};
  int backCorner = 0;
  int frontCorner = 4;
};
