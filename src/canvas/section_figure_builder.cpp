/*
 * Builds the SectionFigure for a picture. It chooses how many pixels apart density is sampled and
 * samples the section once. From those samples it makes the shading and the contour lines, placed
 * on the picture, plus the legend's description. DrawSectionPicture is the entry point: it updates
 * the model's frame first, because the sampling and the placement read it, then builds the figure
 * and paints it into the image. It falls back to DrawSectionView when no figure option is on or
 * the build fails.
 */
#include "canvas/section_figure_builder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "calc/task_pool.h"
#include "canvas/section_painter.h"
#include "model/rounding.h"
#include "view/section_frame.h"
#include "view/section_image.h"

namespace zelka {

int FigureSampleBlock(const MapModel& model) {
  const DisplayOptions& display = model.display;
  // A coarser block is chosen only for a grid map sampled by interpolation at pixel block 1; any
  // other case uses the display's block, at least 1. For example, a 20 A cell over 80 points at 40
  // px/A is 10 px per grid step, giving floor(10 / SamplesPerGridSpacing) clamped to
  // 1..MaxFigureSampleBlock.
  if (display.pixelBlock != 1 || display.densityMode != DensityMode::Grid ||
      display.gridSampling == GridSampling::Nearest || !model.grid.HoldsMap())
    return std::max(display.pixelBlock, 1);
  const auto& cell = model.crystal.cell();
  const double spacing = std::min({cell[0] / model.grid.nx, cell[1] / model.grid.ny,
                                   cell[2] / model.grid.nz}) * model.frame.pixelsPerAngstrom;
  // A grid count of zero makes the spacing infinite; such cases fall back to one sample per pixel.
  if (!std::isfinite(spacing)) return 1;
  return static_cast<int>(std::clamp(std::floor(spacing / SamplesPerGridSpacing), 1.0,
                                     double(MaxFigureSampleBlock)));
}

Result<SectionFigure> BuildSectionFigure(const MapModel& model, int flags,
                                         const FigureOptions& options, const MapStatistics& map,
                                         QSize size) {
  SectionFigure figure;
  figure.size = size;
  const DisplayOptions& display = model.display;
  const bool density = display.densityMode != DensityMode::None;
  // Shading needs the option, a density mode, the DrawDensity flag and a nonzero scale. Contours
  // need only the option and a density mode.
  const bool shading = options.shading && density && (flags & DrawDensity) != 0 &&
                       display.densityScale != 0;
  const bool contours = options.contours.enabled && density;
  const int g = FigureSampleBlock(model);
  std::vector<float> samples;
  // Only whole blocks are sampled: a 1001 px wide image at g = 4 gives 250 columns.
  const int bw = std::max(display.imageWidth, 0) / g, bh = std::max(display.imageHeight, 0) / g;
  if ((shading || contours) && bw > 0 && bh > 0) samples = SectionSamples(model, FourierSummation::Parallel, g);

  // Sample (bx, by) is taken at frame point g (bx - offX, by - offY), whose
  // pixel is that point plus the cell corner's pixel; + 0.5 for the pixel's centre.
  const SectionFrame& frame = model.frame;
  // In double: at an absurd zoom the frame's pixels lie near the ends of int.
  const double cornerX = static_cast<double>(frame.originX) + frame.cellCornerX;
  const double cornerY = static_cast<double>(frame.originY) + frame.cellCornerY;
  // For example, with cornerX 103 and g 4, offX = round(25.75) = 26 and the origin's x is 103 -
  // 104 + 0.5 = -0.5.
  const double offX = std::round(cornerX / g), offY = std::round(cornerY / g);
  figure.sampleSpacing = g;
  figure.sampleOrigin = QPointF(cornerX - g * offX + 0.5, cornerY - g * offY + 0.5);

  if (shading && !samples.empty()) {
    const LevelScale scale = MakeLevelScale(display.colorLevels, display.densityScale);
    const bool negative = (flags & DrawNegative) != 0;
    // Levels beyond +-512 take the colours of +-512: one table for them all.
    std::array<BgrColor, 1025> table;
    // All 1025 colours are computed once, so each pixel needs only a table lookup.
    for (int level = -512; level <= 512; ++level)
      table[static_cast<std::size_t>(level + 512)] = LevelColor(level, negative, display.colourScheme);
    auto colour = [&](float value) {
      return table[static_cast<std::size_t>(std::clamp(DensityLevel(value, scale), -512, 512) + 512)];
    };
    // With g equal to the display's block, each sample becomes one coloured block stretched over
    // the image, matching the window's own density image.
    if (g == std::max(display.pixelBlock, 1)) {
      // The colours of RenderDensityImage, from the samples already taken.
      SectionBitmap bitmap(bw, bh);
      for (int by = 0; by < bh; ++by) {
        std::uint8_t* row = bitmap.Row(by);
        for (int bx = 0; bx < bw; ++bx) {
          const BgrColor c = colour(samples[static_cast<std::size_t>(by) * bw + bx]);
          row[3 * bx] = c.blue, row[3 * bx + 1] = c.green, row[3 * bx + 2] = c.red;
        }
      }
      figure.shading = QImage(size, QImage::Format_RGB32);
      if (!figure.shading.isNull()) StretchBitmap(bitmap, figure.shading, figure.shading.rect());
    } else {
      // Samples sparser than the pixels: each pixel takes the value
      // interpolated linearly between the four samples around its centre,
      // placed where they were taken (as the contour lines are).
      figure.shading = QImage(size, QImage::Format_RGB32);
      if (!figure.shading.isNull()) {
        const QPointF o = figure.sampleOrigin;
        // Where each column falls between the samples: the same for every row.
        const int width = size.width();
        std::vector<int> left(static_cast<std::size_t>(width)), right(left.size());
        std::vector<float> across(left.size());
        for (int x = 0; x < width; ++x) {
          // Pixels beyond the outer samples take the edge values. Capping i at bw - 2 keeps i + 1
          // inside the row; a single column uses itself with weight 0.
          const double u = std::clamp((x + 0.5 - o.x()) / g, 0.0, double(bw - 1));
          const int i = std::min(static_cast<int>(u), bw - 2 < 0 ? 0 : bw - 2);
          left[x] = i;
          right[x] = bw > 1 ? i + 1 : i;
          across[x] = bw > 1 ? static_cast<float>(u - i) : 0;
        }
        // Rows in blocks over the cores; each block writes its own lines.
        constexpr int RowsPerTask = 16;
        // Fetching bits() once, before the tasks start, means no task detaches the image while
        // others write.
        uchar* const bits = figure.shading.bits();  // detached once, here
        const qsizetype stride = figure.shading.bytesPerLine();
        const int tasks = (size.height() + RowsPerTask - 1) / RowsPerTask;
        // Task k covers rows 16k to 16k + 15, so no two tasks write the same line; the column
        // tables are only read.
        ForEachTask(tasks, nullptr, [&](int task, int) {
          const int end = std::min(size.height(), (task + 1) * RowsPerTask);
          for (int y = task * RowsPerTask; y < end; ++y) {
            auto* line = reinterpret_cast<QRgb*>(bits + stride * y);
            const double v = std::clamp((y + 0.5 - o.y()) / g, 0.0, double(bh - 1));
            const int j = std::min(static_cast<int>(v), bh - 2 < 0 ? 0 : bh - 2);
            const float ty = bh > 1 ? static_cast<float>(v - j) : 0;
            const float* r0 = samples.data() + static_cast<std::size_t>(j) * bw;
            const float* r1 = bh > 1 ? r0 + bw : r0;
            for (int x = 0; x < width; ++x) {
              const int i = left[x], i1 = right[x];
              const float tx = across[x];
              const float top = r0[i] + (r0[i1] - r0[i]) * tx;
              const float bottom = r1[i] + (r1[i1] - r1[i]) * tx;
              const BgrColor c = colour(top + (bottom - top) * ty);
              line[x] = qRgb(c.red, c.green, c.blue);
            }
          }
        });
      }
    }
  }

  std::vector<float> levels;
  if (contours && !samples.empty()) {
    const auto [lowest, highest] = std::minmax_element(samples.begin(), samples.end());
    // The levels are spread over the wider of this section's range and the whole map's range.
    const float low = std::min(*lowest, map.min), high = std::max(*highest, map.max);
    // The negated test also rejects a NaN sigma.
    if (options.contours.unit == ContourUnit::Sigma && !(map.rms > 0))
      return Failure{"contours in sigma need a calculated grid map (its sigma is not known)"};
    auto found = ContourLevelValues(options.contours, map.rms, low, high);
    if (!found) return found.failure();
    levels = std::move(*found);
    // The lines stay in sample units; PaintContours places them with sampleSpacing and
    // sampleOrigin.
    figure.contours = TraceContours(samples.data(), bw, bh, levels);
  }

  figure.atomLook = options.atoms;
  figure.showLegend = options.legend;
  if (options.legend) {
    LegendInput input;
    input.shading = shading;
    input.colorLevels = display.colorLevels;
    input.displayScale = display.densityScale;
    input.drawNegative = (flags & DrawNegative) != 0;
    input.colourScheme = display.colourScheme;
    input.sigma = map.rms;
    input.contours = options.contours;
    input.levels = levels;
    figure.legend = DescribeLegend(input);
  }
  return figure;
}

Status DrawSectionPicture(MapModel& model, const AtomList& atoms, int flags, QImage& image,
                          const FigureOptions& options, const MapStatistics& map) {
  // The plain view is drawn when no figure option is on or the image is null.
  if (!options.Any() || image.isNull()) {
    DrawSectionView(model, atoms, flags, image, image.rect());
    return {};
  }
  UpdateFrame(model);
  auto figure = BuildSectionFigure(model, flags, options, map, image.size());
  if (!figure) {
    // The plain view is still drawn, so the caller gets a picture along with the reason.
    DrawSectionView(model, atoms, flags, image, image.rect());
    return figure.failure();
  }
  // Converting first means the painter works on RGB32, like RenderSectionFigure.
  if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
  QPainter painter(&image);
  PaintSectionFigure(painter, *figure, model, atoms, flags);
  return {};
}

}  // namespace zelka
