/*
 * Draws an SVG document with QSvgRenderer onto a white raster image at the given scale, then hands
 * the image to ImagePngBytes for PNG encoding.
 */
#include "canvas/svg_picture.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "canvas/section_figure.h"

namespace zelka {

Result<QByteArray> SvgPngBytes(const std::string& path, const std::string& svg, double scale) {
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  if (!renderer.isValid()) return FileFailure(path, 0, "the picture is not an SVG document Qt reads");
  const QSize size = renderer.defaultSize() * scale;
  // A zero or negative scale gives an empty size, and the 20000-pixel cap per side keeps a large
  // scale from asking for a huge image.
  if (size.isEmpty() || size.width() > 20000 || size.height() > 20000)
    return FileFailure(path, 0, "the picture has no sensible size");
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) return FileFailure(path, 0, "no memory for the picture");
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  painter.end();
  return ImagePngBytes(path, image);
}

}  // namespace zelka
