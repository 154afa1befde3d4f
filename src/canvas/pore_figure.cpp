/*
 * Turns a pore analysis into what a picture of the section shows, and paints it. BuildPoreFigure
 * samples the pore space at `scale` times the picture's size into an ARGB tint image and collects
 * where the largest cavity's sphere and the limiting point meet the plane. PaintPoreShading
 * stretches the tints back over the picture, and PaintPoreMarks draws the cuts as dashed circles
 * and crosses. Both painters return at once when there is nothing to draw.
 */
#include "canvas/pore_figure.h"

#include <QFont>
#include <QPen>
#include <algorithm>

#include "canvas/paint_basics.h"

namespace zelka {

PoreFigure BuildPoreFigure(const MapModel& model, const PoreAnalysis& analysis, QSize size,
                           int scale) {
  PoreFigure figure;
  // The clamped scale sizes both the sampling and the image, so a request of 0 samples at 1 device
  // pixel and one of 20 samples at 8.
  figure.scale = std::clamp(scale, 1, 8);
  // An empty size leaves the image null and both cut lists empty, so both painters skip the
  // figure.
  if (size.isEmpty()) return figure;
  const int width = size.width() * figure.scale, height = size.height() * figure.scale;
  // One kind per device pixel, row by row, read at y * width + x below: a 100x50 picture at scale
  // 2 gives 200x100 kinds. An empty result leaves the shading null, but the marks are still built.
  const std::vector<PoreSpace> space = SamplePoreSpace(model, analysis, width, height, figure.scale);
  if (!space.empty()) {
    const QRgb channel = qRgba(qRed(ChannelShade), qGreen(ChannelShade), qBlue(ChannelShade),
                               ChannelShadeAlpha);
    const QRgb pocket = qRgba(qRed(PocketShade), qGreen(PocketShade), qBlue(PocketShade),
                              PocketShadeAlpha);
    // Non-premultiplied: the tints keep their exact colour for the painter to blend.
    figure.shading = QImage(width, height, QImage::Format_ARGB32);
    // If the allocation fails the image stays null; PaintPoreShading then draws nothing, and the
    // marks are still built.
    if (!figure.shading.isNull()) {
      for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(figure.shading.scanLine(y));
        const PoreSpace* kinds = space.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
          line[x] = kinds[x] == PoreSpace::Channel ? channel
                    : kinds[x] == PoreSpace::Pocket ? pocket
                                                    : qRgba(0, 0, 0, 0);
      }
    }
  }
  figure.cavityCuts = SphereCutsOnSection(model, analysis.lcdFraction, analysis.lcd);
  // The limiting point is marked where it lies within half the PLD (at least
  // 0.25 A) of the plane.
  figure.limitingCuts = SphereCutsOnSection(model, analysis.pldFraction, std::max(analysis.pld, 0.5));
  return figure;
}

// The image at scale times the size is drawn into `size`, so under a painter scaled by the same
// factor each sample covers one device pixel; smoothing off keeps the tints' edges sharp.
void PaintPoreShading(QPainter& painter, const PoreFigure& figure, QSize size) {
  if (figure.shading.isNull()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), figure.shading);
  painter.restore();
}

void PaintPoreMarks(QPainter& painter, const PoreFigure& figure) {
  if (figure.cavityCuts.empty() && figure.limitingCuts.empty()) return;
  // Checked once here; without text the circles and crosses are still drawn, just unlabelled.
  const bool text = CanDrawText();
  painter.save();
  if (text) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    painter.setFont(font);
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(CavityMark), 2, Qt::DashLine));
  for (const SphereCut& cut : figure.cavityCuts) {
    painter.drawEllipse(QPointF(cut.x, cut.y), cut.radius, cut.radius);
    if (text) painter.drawText(QPointF(cut.x + 3, cut.y - 3), QStringLiteral("LCD"));
  }
  painter.setPen(QPen(QColor(CavityMark), 2));
  // Each cross is 10 px across, and its label is set 4 px right of and 12 px below the centre.
  for (const SphereCut& cut : figure.limitingCuts) {
    painter.drawLine(QPointF(cut.x - 5, cut.y), QPointF(cut.x + 5, cut.y));
    painter.drawLine(QPointF(cut.x, cut.y - 5), QPointF(cut.x, cut.y + 5));
    if (text) painter.drawText(QPointF(cut.x + 4, cut.y + 12), QStringLiteral("PLD"));
  }
  painter.restore();
}

}  // namespace zelka
