/*
 * Turns the section's density bitmap and overlay geometry into pixels on a QImage. DrawSectionView
 * updates the frame and stretches the rendered density bitmap over the target rectangle. It then
 * hands a painter to PaintSectionOverlays for the atoms and cell lines. The overlay helpers supply
 * plain coordinates and colours, and the helpers here only set pens and draw. The cursor cross is
 * XORed onto the picture, so drawing it twice restores the pixels.
 */
#include "canvas/section_painter.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cstdint>

#include "canvas/paint_basics.h"
#include "view/atom_overlay.h"
#include "view/cell_outline.h"
#include "view/cursor_cross.h"
#include "view/section_frame.h"

namespace zelka {

namespace {

// Maps the overlay pen style to Qt's: Solid, and any value not listed, falls through to a solid
// line.
Qt::PenStyle ToQtStyle(PenStyle style) {
  switch (style) {
    case PenStyle::Dotted:
      return Qt::DotLine;
    case PenStyle::DashDot:
      return Qt::DashDotLine;
    case PenStyle::Solid:
      break;
  }
  return Qt::SolidLine;
}

// A one-pixel pen (width 0: one device pixel at any scale) without
// antialiasing, so that lines hit whole pixels.
void SetPen(QPainter& painter, RgbColor color, PenStyle style, qreal width = 0) {
  QPen pen(ToQColor(color));
  pen.setWidthF(width);
  pen.setStyle(ToQtStyle(style));
  painter.setPen(pen);
}

void DrawLine(QPainter& painter, const OverlayLine& line, qreal width = 0) {
  SetPen(painter, line.color, line.style, width);
  painter.drawLine(line.x1, line.y1, line.x2, line.y2);
}

// Draws each mark from AtomOverlay as an unfilled ellipse in the mark's box, with its label only
// when CanDrawText allows text. The label's y is lowered by the font ascent because drawText
// places text by its baseline, while textY gives the top of the text.
void PaintAtoms(QPainter& painter, const MapModel& model, const AtomList& atoms, qreal width) {
  SetPen(painter, AtomColor, PenStyle::Solid, width);
  const bool labels = CanDrawText();
  const QFont font = AtomLabelFont(model);
  if (labels) painter.setFont(font);
  const int ascent = labels ? QFontMetrics(font).ascent() : 0;
  for (const AtomMark& mark : AtomOverlay(model, atoms)) {
    if (labels)
      painter.drawText(mark.textX, mark.textY + ascent, QString::fromStdString(mark.label));
    painter.drawEllipse(QRect(mark.left, mark.top, mark.right - mark.left, mark.bottom - mark.top));
  }
}

}  // namespace

// Nearest-pixel scaling: image pixel x takes bitmap column (x - rect.left) * bitmap.width /
// rect.width, computed in 64 bits so large sizes cannot overflow int. With a rect 400 wide and a
// bitmap 100 wide, x = left + 7 takes column 7 * 100 / 400 = 1. Only the part of rect inside the
// image is written, but the mapping still counts from rect's own corner.
void StretchBitmap(const SectionBitmap& bitmap, QImage& image, const QRect& rect) {
  if (rect.width() < 1 || rect.height() < 1) return;
  const QRect target = rect.intersected(image.rect());
  for (int y = target.top(); y <= target.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // An empty bitmap leaves the clipped area white instead of reading rows that do not exist.
    if (bitmap.width == 0 || bitmap.height == 0) {
      std::fill(line + target.left(), line + target.right() + 1, qRgb(255, 255, 255));
      continue;
    }
    const auto by =
        static_cast<int>(static_cast<std::int64_t>(y - rect.top()) * bitmap.height / rect.height());
    const std::uint8_t* row = bitmap.Row(by);
    for (int x = target.left(); x <= target.right(); ++x) {
      const auto bx = static_cast<int>(static_cast<std::int64_t>(x - rect.left()) * bitmap.width /
                                       rect.width());
      // Each bitmap pixel is three bytes stored blue, green, red, so p[2] is red. The scan line is
      // written as 32-bit QRgb, which needs a 32-bit image such as the RGB32 one DrawSectionView
      // makes sure of.
      const std::uint8_t* p = row + 3 * bx;
      line[x] = qRgb(p[2], p[1], p[0]);
    }
  }
}

void DrawSectionView(MapModel& model, const AtomList& atoms, int flags, QImage& image,
                     const QRect& rect, FourierSummation summation) {
  // UpdateFrame runs before the null check, so the model's frame is brought up to date even when
  // nothing is drawn.
  UpdateFrame(model);
  if (image.isNull()) return;
  // StretchBitmap writes raw 32-bit pixels through scanLine, so any other format is converted
  // first.
  if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
  if (flags & DrawSection) StretchBitmap(RenderDensityImage(model, flags, summation), image, rect);
  // Without atoms or cell there is nothing to paint, so no painter is opened on the image.
  if (!(flags & (DrawAtoms | DrawCell))) return;
  QPainter painter(&image);
  PaintSectionOverlays(painter, model, atoms, flags);
}

void PaintSectionOverlays(QPainter& painter, const MapModel& model, const AtomList& atoms,
                          int flags, qreal penWidth) {
  // The brush is off so ellipses stay outlines, and antialiasing is off so lines land on whole
  // pixels.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  if (flags & DrawAtoms) PaintAtoms(painter, model, atoms, penWidth);
  if (flags & DrawCell) {
    for (const OverlayLine& line : CellOutline(model)) DrawLine(painter, line, penWidth);
  }
}

void ToggleCursorCross(QImage& image, int x, int y) {
  if (image.isNull()) return;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  // XOR with the destination makes the drawing its own inverse: a second call with the same x, y
  // and image size flips the same pixels back. Antialiasing stays off because partly covered edge
  // pixels would not cancel exactly.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  for (const OverlayLine& line : CursorCross(x, y, image.width(), image.height())) {
    DrawLine(painter, line);
  }
}

}  // namespace zelka
