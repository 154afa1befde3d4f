/// @file
/// @brief Image1: the widget that shows the section picture and passes mouse
/// presses, releases and double-clicks on to the main window.
#pragma once

#include <QImage>
#include <QWidget>

namespace zelka {

class SectionImage : public QWidget {
  Q_OBJECT
 public:
  explicit SectionImage(QWidget* parent = nullptr);

  /// The picture: a bitmap the size of the widget, kept between repaints and
  /// changed only by explicit drawing.
  QImage& Picture() { return picture_; }
  const QImage& Picture() const { return picture_; }

  /// Sets the width or height of the widget and of its picture together; the
  /// picture keeps its contents where they still fit and is white elsewhere.
  void SetImageWidth(int width);
  void SetImageHeight(int height);

  /// Shows the picture's current contents on screen.
  void ShowPicture() { update(); }

 signals:
  void MousePressed(Qt::MouseButton button, int x, int y);
  void MouseReleased(Qt::MouseButton button, int x, int y);
  /// A double-click; it arrives before the press that belongs to it.
  void DoubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Resize(int width, int height);
  QImage picture_;
};

}  // namespace zelka
