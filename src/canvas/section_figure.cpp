/*
 * Paints a section figure onto any QPainter device and exports it. PaintSectionFigure fixes the
 * layer order: the density image or white, the pore tints, the contour lines, the cell and atom
 * overlays, the pore marks, the peak marks and the legend. Each helper saves and restores the
 * painter's state. RenderSectionFigure paints into an RGB32 image scaled by a whole factor, and
 * the PNG and SVG functions encode into memory. The Write functions hand those bytes to SaveFile,
 * so their failures name the path. Labels go through DrawHaloText, which copies cached stamps onto
 * an unscaled image and otherwise strokes a white halo under the filled text.
 */
#include "canvas/section_figure.h"

#include "canvas/peak_marks.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPainterPath>
#include <QPen>
#include <QSvgGenerator>
#include <algorithm>
#include <unordered_map>

#include "calc/covalent_bonds.h"
#include "canvas/paint_basics.h"
#include "canvas/section_painter.h"
#include "files/safe_file.h"
#include "view/atom_overlay.h"
#include "view/bond_overlay.h"
#include "view/cell_outline.h"
#include "view/label_placement.h"
#include "view/scale_bar.h"

namespace zelka {
namespace {

// Each pen is 1.5 px with flat caps. Negative levels are dashed (4 on, 3 off), zero is dotted (1
// on, 2 off) and positive levels stay solid. The legend's keys use the same pens, so they match
// the lines.
QPen ContourQPen(ContourPen kind) {
  QPen pen(ToQColor(ContourColor(kind)));
  pen.setWidthF(1.5);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::RoundJoin);
  if (kind == ContourPen::Negative) pen.setDashPattern({4, 3});
  if (kind == ContourPen::Zero) pen.setDashPattern({1, 2});
  return pen;
}

void PaintContours(QPainter& painter, const SectionFigure& figure) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  // On a bitmap at its own scale (the window, a PNG at 1x) the lines are drawn
  // by the raster engine's fast stroker for lines one pixel wide; scaled
  // bitmaps and SVG keep the line width of the figure.
  const QPaintDevice* device = painter.device();
  // Only an image with an identity transform counts. RenderSectionFigure at scale 2 sets a scaling
  // transform and takes the path branch; at scale 1 the transform stays the identity and counts as
  // the screen.
  const bool screen = device != nullptr && device->devType() == QInternal::Image &&
                      painter.transform().isIdentity();
  // Sample units to picture pixels: with spacing 4 and origin (10.5, 20.5), sample point (2, 3)
  // lands at (18.5, 32.5).
  const qreal g = figure.sampleSpacing;
  const QPointF o = figure.sampleOrigin;
  QPolygonF points;
  for (const ContourLine& line : figure.contours) {
    // Fewer than two points make no segment.
    if (line.points.size() < 2) continue;
    QPen pen = ContourQPen(PenForLevel(line.level));
    if (screen) {
      // A cosmetic pen of width 1 is one device pixel wide whatever the transform.
      pen.setCosmetic(true);
      pen.setWidthF(1.0);
    }
    painter.setPen(pen);
    if (screen) {
      points.resize(0);
      for (const auto& p : line.points) points << QPointF(o.x() + g * p.x, o.y() + g * p.y);
      // drawPolyline does not join the ends, so a closed line repeats its first point.
      if (line.closed) points << points.front();
      painter.drawPolyline(points);
      continue;
    }
    // One path a line: SVG keeps it as one element.
    QPainterPath path;
    path.moveTo(o.x() + g * line.points[0].x, o.y() + g * line.points[0].y);
    for (std::size_t i = 1; i < line.points.size(); ++i)
      path.lineTo(o.x() + g * line.points[i].x, o.y() + g * line.points[i].y);
    if (line.closed) path.closeSubpath();
    painter.drawPath(path);
  }
  painter.restore();
}

// The generator states the size in millimetres, which viewers round to a
// pixel more or less; the size in pixels shows the figure at its own size.
QByteArray InPixels(QByteArray svg, const QSize& size) {
  // Everything from the tag's start to the end of its line is replaced by the pixel size. For a
  // 400x300 figure it becomes `<svg width="400" height="300"`. If the tag or a newline after it is
  // not found, the bytes are returned unchanged.
  const qsizetype start = svg.indexOf("<svg width=\"");
  const qsizetype end = start < 0 ? -1 : svg.indexOf('\n', start);
  if (end < 0) return svg;
  const QByteArray pixels = "<svg width=\"" + QByteArray::number(size.width()) + "\" height=\"" +
                            QByteArray::number(size.height()) + "\"";
  return svg.replace(start, end - start, pixels);
}

Status SaveBytes(const std::string& path, const QByteArray& bytes) {
  // The callback reports whether the stream is still good after the write, so a short write comes
  // back as a failure.
  return SaveFile(path, [&](std::ostream& out) {
    out.write(bytes.constData(), bytes.size());
    return static_cast<bool>(out);
  });
}

// Text with a white halo, so that it reads over shading, contours and bonds.
// Halo text on a bitmap at its own scale, as a stamp kept per text, font and
// colour: a frame of the window draws hundreds of labels, and the outline of
// each as a path costs far more than copying a stamp.
bool DrawStampedHaloText(QPainter& painter, const QPointF& baseline, const QString& text,
                         const QFont& font, const QColor& colour) {
  const QPaintDevice* device = painter.device();
  // SVG, printers and scaled images return false, and the caller strokes the path instead. A stamp
  // there would become a bitmap in vector output, or be resampled.
  if (device == nullptr || device->devType() != QInternal::Image ||
      !painter.transform().isIdentity())
    return false;
  struct Stamp {
    QImage image;
    QPointF offset;  ///< of the stamp's corner from the baseline's start
  };
  // One cache shared by all calls, keyed by text, font key and ARGB colour joined with a separator
  // character. It is emptied once it holds more than 4096 stamps, so it never exceeds 4097.
  static std::unordered_map<QString, Stamp> stamps;
  const QString key = text + QLatin1Char('\x1f') + font.key() + QLatin1Char('\x1f') +
                      QString::number(colour.rgba(), 16);
  auto found = stamps.find(key);
  if (found == stamps.end()) {
    if (stamps.size() > 4096) stamps.clear();
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text);
    // Growing the box by 3 px on each side leaves room for the 3 px halo stroke (1.5 px beyond the
    // glyphs) and its antialiasing. The extra 2 px cover the rounding of the fractional size.
    const QRectF box = path.boundingRect().adjusted(-3, -3, 3, 3);
    Stamp stamp;
    // The text was laid out on the baseline at (0, 0), so the offset is negative above and left of
    // the baseline's start.
    stamp.offset = box.topLeft();
    stamp.image = QImage(box.size().toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
    stamp.image.fill(Qt::transparent);
    QPainter p(&stamp.image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(-box.topLeft());
    // The halo is stroked first and the glyphs filled over it, so the fill covers the inner half
    // of the stroke.
    p.strokePath(path, QPen(QColor(255, 255, 255, 230), 3, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
    p.fillPath(path, colour);
    p.end();
    found = stamps.emplace(key, std::move(stamp)).first;
  }
  // Whole pixels: a stamp drawn between pixels would be resampled.
  const QPointF corner = baseline + found->second.offset;
  // For example, a corner at (10.4, 5.6) is drawn at (10, 6).
  painter.drawImage(QPoint(qRound(corner.x()), qRound(corner.y())), found->second.image);
  return true;
}

void DrawHaloText(QPainter& painter, const QPointF& baseline, const QString& text,
                  const QFont& font, const QColor& colour) {
  if (DrawStampedHaloText(painter, baseline, text, font, colour)) return;
  QPainterPath path;
  path.addText(baseline, font, text);
  painter.strokePath(path, QPen(QColor(255, 255, 255, 230), 3, Qt::SolidLine, Qt::RoundCap,
                                Qt::RoundJoin));
  painter.fillPath(path, colour);
}

void PaintScaleBar(QPainter& painter, const MapModel& model, const QSize& size, const QFont& font) {
  // The bar aims at a fifth of the picture's width. The negated test also drops a NaN length along
  // with bars under 4 px.
  const ScaleBar bar = ChooseScaleBar(model.frame.pixelsPerAngstrom, size.width() / 5.0);
  if (!(bar.pixels >= 4)) return;
  const QFontMetricsF metrics(font);
  const qreal x = 12, y = size.height() - 12;
  const QColor ink(30, 30, 30);
  // A 6 px white line under the 3 px ink line gives the bar the same halo as its label.
  painter.setPen(QPen(QColor(255, 255, 255, 230), 6, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(x, y), QPointF(x + bar.pixels, y));
  painter.setPen(QPen(ink, 3, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(x, y), QPointF(x + bar.pixels, y));
  const QString text = QString::fromStdString(bar.text);
  // The label is centred over the bar, but its start is kept at least 2 px from the left edge.
  const qreal tx = x + (bar.pixels - metrics.horizontalAdvance(text)) / 2;
  DrawHaloText(painter, QPointF(std::max<qreal>(tx, 2), y - 6), text, font, ink);
}

}  // namespace

void PaintAtomFigure(QPainter& painter, const MapModel& model, const AtomList& atoms,
                     const AtomLook& look, const QSize& size) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  if (look.bonds) {
    painter.setPen(QPen(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::RoundCap));
    // Positions are shifted half a pixel onto pixel centres, as the contours' sample origin is.
    for (const BondLine& b : BondOverlay(model, atoms))
      painter.drawLine(QPointF(b.x1 + 0.5, b.y1 + 0.5), QPointF(b.x2 + 0.5, b.y2 + 0.5));
  }
  const std::vector<AtomCopy> copies = DrawnAtomCopies(model, atoms);
  painter.setPen(QPen(ToQColor(AtomColor), 1.5));
  for (const AtomCopy& c : copies)
    painter.drawEllipse(QPointF(c.x + 0.5, c.y + 0.5), c.radius, c.radius);
  if (look.screenLabels && CanDrawText()) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(ScreenLabelPixels);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    // Heavy atoms are placed first: they keep the best places.
    std::vector<const AtomCopy*> order;
    // Hydrogens are appended after all heavy atoms, and only when their labels are asked for.
    for (const AtomCopy& c : copies)
      if (!IsHydrogen(atoms.sites[c.atomIndex])) order.push_back(&c);
    if (look.hydrogenLabels) {
      for (const AtomCopy& c : copies)
        if (IsHydrogen(atoms.sites[c.atomIndex])) order.push_back(&c);
    }
    std::vector<LabelRequest> requests;
    std::vector<QString> texts;
    for (const AtomCopy* c : order) {
      texts.push_back(QString::fromStdString(atoms.sites[c->atomIndex].label));
      // Labels keep clear of a radius of at least 3 px, even around smaller circles.
      requests.push_back({c->x + 0.5f, c->y + 0.5f, std::max(c->radius, 3.0f),
                          static_cast<float>(metrics.horizontalAdvance(texts.back())),
                          static_cast<float>(metrics.ascent())});
    }
    const auto placed = PlaceLabels(requests, static_cast<float>(size.width()),
                                    static_cast<float>(size.height()));
    const QColor ink(70, 0, 90);
    // placed[k] is paired with texts[k] by index.
    for (std::size_t k = 0; k < placed.size(); ++k) {
      DrawHaloText(painter, QPointF(placed[k].left, placed[k].top + metrics.ascent()), texts[k],
                   font, ink);
    }
  }
  // The scale bar is independent of the labels and needs only text support.
  if (look.scaleBar && CanDrawText()) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    PaintScaleBar(painter, model, size, font);
  }
  painter.restore();
}

void PaintLegend(QPainter& painter, const SectionLegend& legend, const QSize& size) {
  if (!legend.hasBar && legend.keys.empty()) return;
  if (!CanDrawText()) return;
  painter.save();
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  // The box's right edge lies one pad (6 px) inside the picture. For a content width of 80 in a
  // 400 px picture, the box spans 302 to 394.
  const int pad = 6, barWidth = 12, barHeight = 120, keyWidth = 24;
  const int lineHeight = metrics.height();
  int textWidth = 0;
  for (const LegendTick& t : legend.bar.ticks)
    textWidth = std::max(textWidth, metrics.horizontalAdvance(QString::fromStdString(t.text)));
  int width = legend.hasBar ? barWidth + pad + textWidth : 0;
  for (const LegendKey& k : legend.keys)
    width = std::max(width, keyWidth + pad + metrics.horizontalAdvance(QString::fromStdString(k.text)));
  // The bar takes 120 px plus one line height, so the tick labels at its ends fit. Each key adds
  // one line.
  const int height = (legend.hasBar ? barHeight + lineHeight : 0) +
                     static_cast<int>(legend.keys.size()) * lineHeight;
  const QRect box(size.width() - width - 3 * pad, pad, width + 2 * pad, height + 2 * pad);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(QColor(96, 96, 96), 1));
  painter.setBrush(QColor(255, 255, 255, 230));
  painter.drawRect(box);
  painter.setBrush(Qt::NoBrush);
  int y = box.top() + pad;
  const int x = box.left() + pad;
  if (legend.hasBar) {
    const int top = y + lineHeight / 2;
    const ColourBar& bar = legend.bar;
    const int n = static_cast<int>(bar.colours.size());
    // The bar as an image, high values on top, so that SVG keeps it exact.
    QImage strip(1, n, QImage::Format_RGB32);
    for (int i = 0; i < n; ++i) {
      const BgrColor c = bar.colours[static_cast<std::size_t>(n - 1 - i)];
      strip.setPixel(0, i, qRgb(c.red, c.green, c.blue));
    }
    painter.drawImage(QRect(x, top, barWidth, barHeight), strip);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(QRect(x, top, barWidth, barHeight));
    for (const LegendTick& t : bar.ticks) {
      // The tick's height comes from its value: with low -1, high 3 and value 1, f = 0.5 and the
      // tick is 60 px down. A flat range puts every tick at the top.
      const qreal f = bar.high > bar.low ? (bar.high - t.value) / (bar.high - bar.low) : 0;
      const int ty = top + static_cast<int>(f * barHeight + 0.5);
      painter.drawLine(x + barWidth, ty, x + barWidth + 3, ty);
      // The text is centred vertically on its tick.
      painter.drawText(x + barWidth + pad, ty - lineHeight / 2 + metrics.ascent(),
                       QString::fromStdString(t.text));
    }
    y += barHeight + lineHeight;
  }
  for (const LegendKey& k : legend.keys) {
    const int mid = y + lineHeight / 2;
    // Antialiasing is on for the key's line and off for its text.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(ContourQPen(k.pen));
    painter.drawLine(QPointF(x, mid), QPointF(x + keyWidth, mid));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    painter.drawText(x + keyWidth + pad, y + metrics.ascent(), QString::fromStdString(k.text));
    y += lineHeight;
  }
  painter.restore();
}

void PaintSectionFigure(QPainter& painter, const SectionFigure& figure, const MapModel& model,
                        const AtomList& atoms, int flags) {
  const QRect area(QPoint(0, 0), figure.size);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (figure.shading.isNull()) painter.fillRect(area, Qt::white);
  else painter.drawImage(area, figure.shading);
  painter.restore();
  PaintPoreShading(painter, figure.pores, figure.size);
  PaintContours(painter, figure);
  painter.save();
  // With any atom look, the overlays are drawn without DrawAtoms and PaintAtomFigure draws the
  // atoms instead. If atoms are off but a scale bar is wanted, an empty atom list with only
  // scaleBar set draws just the bar.
  if (figure.atomLook.Any()) {
    PaintSectionOverlays(painter, model, atoms, flags & ~DrawAtoms, 1.0);
    if (flags & DrawAtoms) {
      PaintAtomFigure(painter, model, atoms, figure.atomLook, figure.size);
    } else if (figure.atomLook.scaleBar) {
      AtomLook barOnly;
      barOnly.scaleBar = true;
      PaintAtomFigure(painter, model, AtomList(), barOnly, figure.size);
    }
  } else {
    PaintSectionOverlays(painter, model, atoms, flags, 1.0);
  }
  painter.restore();
  PaintPoreMarks(painter, figure.pores);
  PaintPeakMarks(painter, model, figure.peakMarks, 1.0);
  if (figure.showLegend) PaintLegend(painter, figure.legend, figure.size);
}

QImage RenderSectionFigure(const SectionFigure& figure, const MapModel& model,
                           const AtomList& atoms, int flags, int scale) {
  // Any scale below 1 is treated as 1. Too large an image comes back null, which FigurePngBytes
  // reports as no memory.
  scale = std::max(scale, 1);
  QImage image(figure.size * scale, QImage::Format_RGB32);
  if (image.isNull()) return image;
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(scale, scale);
  PaintSectionFigure(painter, figure, model, atoms, flags);
  painter.end();
  return image;
}

Result<QByteArray> ImagePngBytes(const std::string& path, const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A null image fails here as well as a failed encode.
  if (image.isNull() || !image.save(&buffer, "PNG"))
    return Failure{path + ": the PNG could not be encoded"};
  return bytes;
}

Status WriteImagePng(const std::string& path, const QImage& image) {
  const Result<QByteArray> bytes = ImagePngBytes(path, image);
  if (!bytes) return Failure{bytes.reason()};
  return SaveBytes(path, *bytes);
}

Result<QByteArray> FigurePngBytes(const std::string& path, const SectionFigure& figure,
                                  const MapModel& model, const AtomList& atoms, int flags,
                                  int scale) {
  const QImage image = RenderSectionFigure(figure, model, atoms, flags, scale);
  // A null image is taken to mean no memory, and the message gives the requested size in pixels.
  if (image.isNull()) {
    return Failure{path + ": no memory for a picture of " +
                   std::to_string(figure.size.width() * scale) + "x" +
                   std::to_string(figure.size.height() * scale) + " pixels"};
  }
  return ImagePngBytes(path, image);
}

Status WriteFigurePng(const std::string& path, const SectionFigure& figure,
                      const MapModel& model, const AtomList& atoms, int flags, int scale) {
  const Result<QByteArray> bytes = FigurePngBytes(path, figure, model, atoms, flags, scale);
  if (!bytes) return Failure{bytes.reason()};
  return SaveBytes(path, *bytes);
}

Result<QByteArray> FigureSvgBytes(const std::string& path, const SectionFigure& figure,
                                  const MapModel& model, const AtomList& atoms, int flags) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(figure.size);
  // Size and view box are equal, so one SVG unit is one picture pixel and nothing is scaled.
  svg.setViewBox(QRect(QPoint(0, 0), figure.size));
  svg.setTitle(QStringLiteral("Zelka section"));
  QPainter painter;
  if (!painter.begin(&svg)) return Failure{path + ": the SVG could not be started"};
  PaintSectionFigure(painter, figure, model, atoms, flags);
  painter.end();
  // The generator's millimetre size is replaced by pixels before returning.
  return InPixels(bytes, figure.size);
}

Status WriteFigureSvg(const std::string& path, const SectionFigure& figure,
                      const MapModel& model, const AtomList& atoms, int flags) {
  const Result<QByteArray> bytes = FigureSvgBytes(path, figure, model, atoms, flags);
  if (!bytes) return Failure{bytes.reason()};
  return SaveBytes(path, *bytes);
}

}  // namespace zelka
