#include "ui/section_image.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace zelka {

namespace {

// QImage cannot be empty-sized and still drawable; a side below one pixel is
// held as one pixel while the widget itself takes the size asked for.
int Side(int n) { return std::max(n, 1); }

}  // namespace

SectionImage::SectionImage(QWidget* parent) : QWidget(parent) {
  Resize(500, 500);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::CrossCursor);
}

void SectionImage::Resize(int width, int height) {
  QImage next(Side(width), Side(height), QImage::Format_RGB32);
  next.fill(Qt::white);
  if (!picture_.isNull()) {
    QPainter p(&next);
    p.drawImage(0, 0, picture_);
  }
  picture_ = std::move(next);
  setFixedSize(std::max(width, 0), std::max(height, 0));
  if (parentWidget()) parentWidget()->updateGeometry();  // the window may have to grow
  update();
}

void SectionImage::SetImageWidth(int width) { Resize(width, height()); }

void SectionImage::SetImageHeight(int height) { Resize(width(), height); }

void SectionImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, picture_);
}

void SectionImage::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit MousePressed(event->button(), at.x(), at.y());
}

void SectionImage::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit MouseReleased(event->button(), at.x(), at.y());
}

void SectionImage::mouseDoubleClickEvent(QMouseEvent* event) {
  emit DoubleClicked();
  mousePressEvent(event);
}

}  // namespace zelka
