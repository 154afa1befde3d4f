/// @file
/// @brief Preparing and updating the section view: the view options as
/// values, the picture size, the repaint's read-out and the status line.
/// Shared by the window and the command line.
#pragma once

#include <optional>
#include <string>

#include "model/map_model.h"

namespace zelka {

/// Largest side of the section picture in pixels.
inline constexpr int MaxImageSide = 9999;
/// Largest number of layers on each side of the plane: every repaint samples
/// 2 n + 1 layers, and beyond this a slab blocks the view for minutes.
inline constexpr int MaxDepthLayers = 100;

/// The values of the view options, as the options dialog edits them.
struct ViewOptions {
  float zoom = 1.0f;
  double scale = 1.0;  ///< colour scale as a multiple of the map's own
  float step = 0.3f;   ///< plane step in Angstrom; not above 0 means 0.1
  float depth = 0;     ///< slab thickness in Angstrom; negative means 0
  int pixelBlock = 2;  ///< screen pixels per density sample, 1 ... 10
  int colorLevels = 512;
};

/// Layers on each side of the plane for a slab of the given full depth. The
/// quotient is rounded to a float before rounding to a whole number, so that
/// 1.0 / 2 / 0.2f gives 2.5 and 3 layers. A negative depth gives no layers.
int DepthLayers(double depth, float step);

/// The scale in force for a typed one: rounded to two decimals and four
/// significant digits, as the options dialog shows it.
double ScaleInForce(double scale);

/// Colours the map with `scale` (as ScaleInForce rounds it) times its own scale.
void SetDensityScale(MapModel& model, double scale);

/// The options dialog's Apply without its repaint: scale, zoom, step, slab,
/// pixel block and colour levels. The caller checks the slab against
/// MaxDepthLayers first.
void ApplyViewOptions(MapModel& model, const ViewOptions& options);

/// Sets the picture size (a side outside 1 ... MaxImageSide keeps the one in
/// force) and fits the frame to it, as the view is prepared after a lattice load.
void SizeView(MapModel& model, int width, int height);

/// A repaint that is not a rotation: the read-out at the cursor pixel moves the
/// cursor point there, then the frame follows it. Returns the read-out line.
std::string RefreshView(MapModel& model, int cursorX, int cursorY, char separator = '.');

/// Which overlays the picture shows.
struct Overlays {
  bool atoms = true;
  bool cell = true;
  bool density = false;
  bool negative = false;
};

/// The draw flags of a repaint with these overlays.
int DrawFlagsFor(const Overlays& overlays);

/// Figures from the model's atoms that the status line shows once they are known.
struct AtomFigures {
  std::optional<double> r1;             ///< of observed data phased from the atoms, a fraction
  std::optional<double> wr2;            ///< of observed intensities against the atoms, a fraction
  std::optional<double> largestCavity;  ///< A, of the last hard-sphere pore-size run
};

/// " [ Data : name ]   [ Map : caption ]   [ Maximum : max ]   [ Minimum : min ]
/// [ rms : sigma ]" with the figures of the map held in fixed format with 3
/// decimals (without a map: the data name and the extremes only). With
/// reflections, "   [ Reflections : U unique of R ]" follows: the rows read
/// and the unique reflections left after merging equivalents. Then the atom
/// figures known: "   [ R1 : 0.0563 ]", "   [ wR2 : 0.1210 ]" (4 decimals) and
/// "   [ Largest cavity (refined) : 8.390 A ]" (3 decimals).
std::string StatusLine(const Crystal& crystal, const GridMap& grid, char separator = '.',
                       int reflectionRows = 0, int uniqueReflections = 0,
                       const AtomFigures& figures = {});

}  // namespace zelka
