/// @file
/// @brief SectionView: the widget that shows the section picture, fills the
/// space its layout gives it, and passes mouse presses, releases and
/// double-clicks on to the main window.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

class QRubberBand;

namespace zelka {

class SectionView : public QWidget {
  Q_OBJECT
 public:
  explicit SectionView(QWidget* parent = nullptr);

  /// The picture: a bitmap the size of the widget, kept between repaints and
  /// changed only by explicit drawing.
  QImage& Picture() { return picture_; }
  const QImage& Picture() const { return picture_; }

  /// Gives the picture a size ahead of the layout (a fresh view is drawn before
  /// the layout has placed it); the old contents stay where they fit.
  void SetPictureSize(QSize size);

  /// Shows the picture's current contents on screen.
  void ShowPicture() { update(); }

  /// The pixel of the cursor cross; the window draws the cross into the
  /// picture and moves it, the view only remembers where it stands.
  QPoint CrossPoint() const { return cross_; }
  void SetCrossPoint(QPoint point) { cross_ = point; }

  QSize sizeHint() const override { return {800, 600}; }

 signals:
  void MousePressed(Qt::MouseButton button, int x, int y);
  void MouseReleased(Qt::MouseButton button, int x, int y);
  /// A double-click; it arrives before the press that belongs to it.
  void DoubleClicked();
  /// The widget, and with it the picture, took a new size.
  void Resized(QSize from, QSize to);
  /// The wheel turned by `notches` (positive away from the user) over pixel (x, y).
  void WheelTurned(double notches, int x, int y);
  /// A box drawn with Shift (or Ctrl) held and the left button dragged.
  void BoxDrawn(QRect box);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QImage picture_;
  QRubberBand* box_ = nullptr;  ///< the zoom box while it is drawn
  QPoint boxStart_;
  QPoint cross_{250, 250};
};

}  // namespace zelka
