#include "canvas/peak_marks.h"

#include <QFontMetrics>
#include <QPen>
#include <algorithm>

#include "canvas/paint_basics.h"

namespace zelka {

void PaintPeakMarks(QPainter& painter, const MapModel& model, const std::vector<AtomMark>& marks,
                    qreal penWidth) {
  if (marks.empty()) return;
  painter.save();
  QPen pen(ToQColor(PeakMarkColor));
  pen.setWidthF(penWidth);
  painter.setPen(pen);
  const bool labels = CanDrawText();
  const QFont font = AtomLabelFont(model);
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
