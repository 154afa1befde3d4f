#include "canvas/peak_marks.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPen>
#include <algorithm>

namespace zelka {

void PaintPeakMarks(QPainter& painter, const MapModel& model, const std::vector<AtomMark>& marks,
                    qreal penWidth) {
  if (marks.empty()) return;
  painter.save();
  const QColor colour(static_cast<int>((PeakMarkColor >> 16) & 0xFF),
                      static_cast<int>((PeakMarkColor >> 8) & 0xFF),
                      static_cast<int>(PeakMarkColor & 0xFF));
  QPen pen(colour);
  pen.setWidthF(penWidth);
  painter.setPen(pen);
  const bool labels = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPixelSize(std::clamp(AtomFontHeight(model), 1, 4096));
  if (labels) painter.setFont(font);
  const int ascent = labels ? QFontMetrics(font).ascent() : 0;
  for (const AtomMark& mark : marks) {
    const int x = (mark.left + mark.right) / 2, y = (mark.top + mark.bottom) / 2;
    const int arm = std::max(3, (mark.right - mark.left) / 2);
    painter.drawLine(x - arm, y, x + arm, y);
    painter.drawLine(x, y - arm, x, y + arm);
    if (labels) painter.drawText(mark.textX, mark.textY + ascent, QString::fromStdString(mark.label));
  }
  painter.restore();
}

}  // namespace zelka
