/*
 * Turns option values, the picture size and repaint requests into MapModel state, and builds the
 * status line. ApplyViewOptions sets the zoom before it derives stepPixels from the frame's
 * angstromPerPixel. RefreshView reads out at the cursor before it updates the frame.
 */
#include "view/section_view.h"

#include "view/map_caption.h"

#include "model/rounding.h"
#include "view/number_format.h"
#include "view/readout.h"
#include "view/section_frame.h"

namespace zelka {

int DepthLayers(double depth, float step) {
  // Example: depth 0.6 and step 0.3 give a quotient of 1.0, hence 1 layer on each side and 3
  // sampled layers.
  const int layers = RoundHalfAway(static_cast<float>(depth * 0.5 / step));
  return layers > 0 ? layers : 0;
}

double ScaleInForce(double scale) { return FixedValue(scale, 4, 2); }

void SetDensityScale(MapModel& model, double scale) {
  // The effective scale is the typed multiple times the grid's own scale. For example, 1.5 times a
  // map scale of 200 gives a densityScale of 300.
  model.display.densityScale = static_cast<float>(ScaleInForce(scale) * model.grid.scale);
}

void ApplyViewOptions(MapModel& model, const ViewOptions& options) {
  SetDensityScale(model, options.scale);
  SetZoom(model, options.zoom);
  // A step of 0 or below would divide by zero here and in DepthLayers, so it falls back to 0.1 A.
  model.display.sectionStep = options.step > 0 ? options.step : 0.1f;
  // This uses angstromPerPixel as it stands after SetZoom above.
  model.frame.stepPixels = model.display.sectionStep / model.frame.angstromPerPixel;
  model.display.pixelBlock = options.pixelBlock;
  // Layers come from the clamped depth and the step just stored. A depth of 0 therefore gives only
  // the plane itself.
  const float depth = options.depth >= 0 ? options.depth : 0.0f;
  model.display.depthLayers = DepthLayers(depth, model.display.sectionStep);
  model.display.sectionDepth = depth;
  model.display.colorLevels = options.colorLevels;
}

void SizeView(MapModel& model, int width, int height) {
  // Each side out of range is ignored on its own. The frame is refitted even when neither side
  // changes.
  if (width >= 1 && width <= MaxImageSide) model.display.imageWidth = width;
  if (height >= 1 && height <= MaxImageSide) model.display.imageHeight = height;
  FitFrameToImage(model, model.display.imageWidth, model.display.imageHeight);
}

std::string RefreshView(MapModel& model, int cursorX, int cursorY, char separator) {
  // The read-out comes first because it moves the cursor point, which UpdateFrame then follows.
  std::string readout = ShowReadout(model, cursorX, cursorY, separator);
  UpdateFrame(model);
  return readout;
}

int DrawFlagsFor(const Overlays& overlays) {
  // DrawSection is always set; the overlays only add flags to it.
  int flags = DrawSection;
  if (overlays.atoms) flags |= DrawAtoms;
  if (overlays.cell) flags |= DrawCell;
  if (overlays.density) flags |= DrawDensity;
  if (overlays.negative) flags |= DrawNegative;
  return flags;
}

std::string StatusLine(const Crystal& crystal, const GridMap& grid, char separator,
                       int reflectionRows, int uniqueReflections, const AtomFigures& figures) {
  // With a map: its name and its own figures (a minimum function's, not
  // those of the Patterson map it was made from).
  const bool held = grid.HoldsMap();
  // Without a map held, the grid's raw maxValue and minValue are shown instead of its statistics.
  const float maximum = held ? grid.statistics.max : grid.maxValue;
  const float minimum = held ? grid.statistics.min : grid.minValue;
  std::string line = " [ Data : " + crystal.dataName + " ]";
  if (held) line += "   [ Map : " + MapCaption(grid) + " ]";
  line += "   [ Maximum : " + FormatFixed(maximum, 7, 3, separator) + " ]   [ Minimum : " +
          FormatFixed(minimum, 7, 3, separator) + " ]";
  if (held) line += "   [ rms : " + FormatFixed(grid.statistics.rms, 7, 3, separator) + " ]";
  // The reflection figures appear only when rows were read. A unique count of 0 is still printed
  // then.
  if (reflectionRows > 0) {
    line += "   [ Reflections : " + std::to_string(uniqueReflections) + " unique of " +
            std::to_string(reflectionRows) + " ]";
  }
  if (figures.r1) line += "   [ R1 : " + FormatFixed(*figures.r1, 6, 4, separator) + " ]";
  if (figures.wr2) line += "   [ wR2 : " + FormatFixed(*figures.wr2, 6, 4, separator) + " ]";
  if (figures.largestCavity)
    line += "   [ Largest cavity (refined) : " + FormatFixed(*figures.largestCavity, 7, 3, separator) + " A ]";
  return line;
}

}  // namespace zelka
