#include "ui/glyphs.h"

#include <array>
#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace zelka {

namespace {

constexpr int Size = 24;
const QColor Ink(0x20, 0x30, 0x60);
const QColor Arrow(0xC0, 0x20, 0x20);

// A filled arrowhead at `tip` pointing along `direction` (degrees, screen
// y downwards, 0 = right).
void ArrowHead(QPainter& p, QPointF tip, double direction, const QColor& color) {
  const double a = direction * std::numbers::pi / 180;
  const QPointF back(-std::cos(a) * 6, -std::sin(a) * 6);
  const QPointF side(-std::sin(a) * 3.5, std::cos(a) * 3.5);
  QPolygonF head({tip, tip + back + side, tip + back - side});
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(head);
}

// An elliptical arc from `fromDeg` sweeping `spanDeg` (Qt's angles:
// counter-clockwise, 0 at three o'clock) with an arrowhead at its end.
void ArcArrow(QPainter& p, const QRectF& box, double fromDeg, double spanDeg) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Arrow, 2, Qt::SolidLine, Qt::RoundCap));
  QPainterPath path;
  path.arcMoveTo(box, fromDeg);
  path.arcTo(box, fromDeg, spanDeg);
  p.drawPath(path);
  // Tangent at the end of the arc, on the screen (y downwards).
  const double end = (fromDeg + spanDeg) * std::numbers::pi / 180;
  const double rx = box.width() / 2, ry = box.height() / 2;
  const QPointF tip(box.center().x() + rx * std::cos(end), box.center().y() - ry * std::sin(end));
  const double sign = spanDeg > 0 ? 1 : -1;
  const double tx = -rx * std::sin(end) * sign, ty = -ry * std::cos(end) * sign;
  ArrowHead(p, tip + QPointF(tx, ty) * (2.0 / std::hypot(tx, ty)),
            std::atan2(ty, tx) * 180 / std::numbers::pi, Arrow);
}

void Axis(QPainter& p, QPointF a, QPointF b) {
  p.setPen(QPen(Ink, 1.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(a, b);
}

void DrawGlyph(QPainter& p, Glyph glyph) {
  p.setRenderHint(QPainter::Antialiasing);
  switch (glyph) {
    case Glyph::Home: {
      p.setPen(QPen(Ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(QColor(0xF0, 0xE0, 0xB0));
      p.drawPolygon(QPolygonF({{5, 11}, {19, 11}, {19, 21}, {5, 21}}));
      p.setBrush(QColor(0xB0, 0x30, 0x30));
      p.drawPolygon(QPolygonF({{2, 12}, {12, 3}, {22, 12}}));
      p.setBrush(Ink);
      p.drawRect(QRectF(10, 15, 4, 6));
      break;
    }
    case Glyph::TurnLeft:
    case Glyph::TurnRight:
      Axis(p, {12, 2}, {12, 22});
      // The lower half of the ellipse is its front: its motion gives the sense.
      if (glyph == Glyph::TurnLeft)
        ArcArrow(p, QRectF(2, 8, 20, 8), 20, -220);
      else
        ArcArrow(p, QRectF(2, 8, 20, 8), 160, 220);
      break;
    case Glyph::TiltDown:
    case Glyph::TiltUp:
      Axis(p, {2, 12}, {22, 12});
      // The right half of the ellipse is its front.
      if (glyph == Glyph::TiltUp)
        ArcArrow(p, QRectF(8, 2, 8, 20), 250, 220);
      else
        ArcArrow(p, QRectF(8, 2, 8, 20), 110, -220);
      break;
    case Glyph::TurnClockwise:
    case Glyph::TurnCounterClockwise:
      p.setPen(Qt::NoPen);
      p.setBrush(Ink);
      p.drawEllipse(QPointF(12, 12), 2.2, 2.2);
      if (glyph == Glyph::TurnClockwise)
        ArcArrow(p, QRectF(4, 4, 16, 16), 150, -280);  // clockwise on the screen
      else
        ArcArrow(p, QRectF(4, 4, 16, 16), 30, 280);
      break;
    case Glyph::PlaneNearer:
    case Glyph::PlaneFarther: {
      p.setPen(QPen(Ink, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(QColor(0x30, 0x70, 0xC0));
      const bool up = glyph == Glyph::PlaneNearer;
      p.drawPolygon(up ? QPolygonF({{12, 5}, {21, 19}, {3, 19}})
                       : QPolygonF({{3, 5}, {21, 5}, {12, 19}}));
      break;
    }
    case Glyph::Fourier: {
      QFont font("Times New Roman");
      font.setPixelSize(20);
      font.setBold(true);
      font.setItalic(true);
      p.setFont(font);
      p.setPen(Arrow);
      p.drawText(QRectF(0, 0, Size, Size), Qt::AlignCenter, "F");
      break;
    }
    case Glyph::FitCell:
    case Glyph::FitMolecule: {
      // The corners of the view, and what is fitted into it.
      p.setPen(QPen(Ink, 1.5, Qt::SolidLine, Qt::SquareCap));
      for (const auto& [x, y, dx, dy] : {std::array{2, 2, 1, 1}, std::array{22, 2, -1, 1},
                                         std::array{2, 22, 1, -1}, std::array{22, 22, -1, -1}}) {
        p.drawLine(QPointF(x, y), QPointF(x + 5 * dx, y));
        p.drawLine(QPointF(x, y), QPointF(x, y + 5 * dy));
      }
      p.setPen(QPen(QColor(0x30, 0x70, 0xC0), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      if (glyph == Glyph::FitCell) {
        p.drawPolygon(QPolygonF({{9, 7}, {18, 7}, {15, 17}, {6, 17}}));
      } else {
        QPolygonF ring;
        for (int k = 0; k < 6; ++k) {
          const double a = (60.0 * k + 30.0) * 3.14159265358979 / 180.0;
          ring << QPointF(12 + 5.5 * std::cos(a), 12 + 5.5 * std::sin(a));
        }
        p.drawPolygon(ring);
      }
      break;
    }
  }
}

QPixmap Render(Glyph glyph, bool disabled) {
  QPixmap pixmap(Size, Size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  if (disabled) p.setOpacity(0.3);
  DrawGlyph(p, glyph);
  return pixmap;
}

}  // namespace

QIcon NavigationGlyph(Glyph glyph) {
  QIcon icon;
  icon.addPixmap(Render(glyph, false), QIcon::Normal);
  icon.addPixmap(Render(glyph, true), QIcon::Disabled);
  return icon;
}

QIcon WindowIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Ink, 1));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 3, 3);
  // Two density peaks in the section's colours: red maximum, green minimum.
  QRadialGradient peak(QPointF(12, 13), 9);
  peak.setColorAt(0, QColor(255, 0, 0));
  peak.setColorAt(0.5, QColor(60, 0, 0));
  peak.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(peak);
  p.drawEllipse(QPointF(12, 13), 9, 9);
  QRadialGradient hole(QPointF(22, 22), 6);
  hole.setColorAt(0, QColor(0, 160, 60));
  hole.setColorAt(1, QColor(255, 255, 255, 0));
  p.setBrush(hole);
  p.drawEllipse(QPointF(22, 22), 6, 6);
  // The cursor cross.
  p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashDotLine));
  p.drawLine(QPointF(12, 2), QPointF(12, 30));
  p.drawLine(QPointF(2, 13), QPointF(30, 13));
  return QIcon(pixmap);
}

}  // namespace zelka
