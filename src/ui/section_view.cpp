#include "ui/section_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QRubberBand>
#include <QWheelEvent>
#include <algorithm>

namespace zelka {

namespace {

// QImage cannot be empty-sized and still drawable; a side below one pixel is
// held as one pixel.
int Side(int n) { return std::max(n, 1); }

}  // namespace

SectionView::SectionView(QWidget* parent) : QWidget(parent) {
  picture_ = QImage(Side(width()), Side(height()), QImage::Format_RGB32);
  picture_.fill(Qt::white);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMinimumSize(120, 120);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::CrossCursor);
}

void SectionView::SetPictureSize(QSize size) {
  const QSize to(Side(size.width()), Side(size.height()));
  if (picture_.size() == to) return;
  // The old contents stay where they still fit until the next repaint.
  QImage next(to, QImage::Format_RGB32);
  next.fill(Qt::white);
  {
    QPainter p(&next);
    p.drawImage(0, 0, picture_);
  }
  picture_ = std::move(next);
}

void SectionView::resizeEvent(QResizeEvent* event) {
  const QSize from = picture_.size();
  SetPictureSize(event->size());
  if (picture_.size() != from) emit Resized(from, picture_.size());
}

void SectionView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, picture_);
}

void SectionView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton &&
      (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
    // The zoom box: neither a click nor a pan of the section.
    if (!box_) box_ = new QRubberBand(QRubberBand::Rectangle, this);
    boxStart_ = at;
    box_->setGeometry(QRect(at, QSize()));
    box_->show();
    return;
  }
  emit MousePressed(event->button(), at.x(), at.y());
}

void SectionView::mouseMoveEvent(QMouseEvent* event) {
  if (box_ && box_->isVisible())
    box_->setGeometry(QRect(boxStart_, event->position().toPoint()).normalized());
}

void SectionView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (box_ && box_->isVisible()) {
    box_->hide();
    if (event->button() == Qt::LeftButton) emit BoxDrawn(QRect(boxStart_, at).normalized());
    return;
  }
  emit MouseReleased(event->button(), at.x(), at.y());
}

void SectionView::wheelEvent(QWheelEvent* event) {
  // One notch of a common wheel is 120; touch pads send fractions of it.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches == 0) return;
  const QPoint at = event->position().toPoint();
  emit WheelTurned(notches, at.x(), at.y());
  event->accept();
}

void SectionView::mouseDoubleClickEvent(QMouseEvent* event) {
  emit DoubleClicked();
  mousePressEvent(event);
}

}  // namespace zelka
