#include "canvas/section_figure_builder.h"

#include <algorithm>
#include <cmath>

#include "canvas/section_painter.h"
#include "model/rounding.h"
#include "view/section_frame.h"
#include "view/section_image.h"

namespace zelka {

Result<SectionFigure> BuildSectionFigure(const MapModel& model, int flags,
                                         const FigureOptions& options, const MapStatistics& map,
                                         QSize size) {
  SectionFigure figure;
  figure.size = size;
  const DisplayOptions& display = model.display;
  const bool density = display.densityMode != DensityMode::None;
  const bool shading = options.shading && density && (flags & DrawDensity) != 0 &&
                       display.densityScale != 0;
  const bool contours = options.contours.enabled && density;
  std::vector<float> samples;
  const int bw = ReducedWidth(display), bh = ReducedHeight(display);
  if ((shading || contours) && bw > 0 && bh > 0) samples = SectionSamples(model);

  if (shading && !samples.empty()) {
    // The colours of RenderDensityImage, from the samples already taken.
    SectionBitmap bitmap(bw, bh);
    const LevelScale scale = MakeLevelScale(display.colorLevels, display.densityScale);
    const bool negative = (flags & DrawNegative) != 0;
    for (int by = 0; by < bh; ++by) {
      std::uint8_t* row = bitmap.Row(by);
      for (int bx = 0; bx < bw; ++bx) {
        const BgrColor c = LevelColor(DensityLevel(samples[static_cast<std::size_t>(by) * bw + bx], scale), negative);
        row[3 * bx] = c.blue, row[3 * bx + 1] = c.green, row[3 * bx + 2] = c.red;
      }
    }
    figure.shading = QImage(size, QImage::Format_RGB32);
    if (!figure.shading.isNull()) StretchBitmap(bitmap, figure.shading, figure.shading.rect());
  }

  std::vector<float> levels;
  if (contours && !samples.empty()) {
    const auto [lowest, highest] = std::minmax_element(samples.begin(), samples.end());
    const float low = std::min(*lowest, map.min), high = std::max(*highest, map.max);
    if (options.contours.unit == ContourUnit::Sigma && !(map.rms > 0))
      return Failure{"contours in sigma need a calculated grid map (its sigma is not known)"};
    auto found = ContourLevelValues(options.contours, map.rms, low, high);
    if (!found) return found.failure();
    levels = std::move(*found);
    figure.contours = TraceContours(samples.data(), bw, bh, levels);
  }
  // Sample (bx, by) is taken at frame point g (bx - offX, by - offY), whose
  // pixel is that point plus the cell corner's pixel; + 0.5 for the pixel's centre.
  const int g = std::max(display.pixelBlock, 1);
  const SectionFrame& frame = model.frame;
  const int cornerX = frame.originX + frame.cellCornerX, cornerY = frame.originY + frame.cellCornerY;
  const int offX = RoundHalfAway(static_cast<float>(cornerX) / g);
  const int offY = RoundHalfAway(static_cast<float>(cornerY) / g);
  figure.sampleSpacing = g;
  figure.sampleOrigin = QPointF(cornerX - g * offX + 0.5, cornerY - g * offY + 0.5);

  figure.showLegend = options.legend;
  if (options.legend) {
    LegendInput input;
    input.shading = shading;
    input.colorLevels = display.colorLevels;
    input.displayScale = display.densityScale;
    input.drawNegative = (flags & DrawNegative) != 0;
    input.sigma = map.rms;
    input.contours = options.contours;
    input.levels = levels;
    figure.legend = DescribeLegend(input);
  }
  return figure;
}

Status DrawSectionPicture(MapModel& model, const AtomList& atoms, int flags, QImage& image,
                          const FigureOptions& options, const MapStatistics& map) {
  if (!options.Any() || image.isNull()) {
    DrawSectionView(model, atoms, flags, image, image.rect());
    return {};
  }
  UpdateFrame(model);
  auto figure = BuildSectionFigure(model, flags, options, map, image.size());
  if (!figure) {
    DrawSectionView(model, atoms, flags, image, image.rect());
    return figure.failure();
  }
  if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
  QPainter painter(&image);
  PaintSectionFigure(painter, *figure, model, atoms, flags);
  return {};
}

}  // namespace zelka
