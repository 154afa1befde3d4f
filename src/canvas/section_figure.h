/// @file
/// @brief A section as a figure: shading, contour lines, atoms, cell and
/// legend, painted onto any device (image or SVG) and exported as PNG or SVG.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QSize>
#include <string>
#include <vector>

#include "canvas/pore_figure.h"
#include "model/atom_list.h"
#include "model/map_model.h"
#include "model/result.h"
#include "view/atom_overlay.h"
#include "view/contour_lines.h"
#include "view/figure_options.h"
#include "view/section_legend.h"

namespace zelka {

/// Pixel height of the labels drawn at a fixed size.
inline constexpr int ScreenLabelPixels = 13;

/// The parts of a figure beyond the atoms and the cell, in picture pixels.
struct SectionFigure {
  QSize size;                        ///< the picture as on screen
  QImage shading;                    ///< the density image over the picture; null: white
  std::vector<ContourLine> contours; ///< in sample units
  qreal sampleSpacing = 1;           ///< picture pixels from one sample to the next
  QPointF sampleOrigin;              ///< picture pixel of sample (0, 0)
  bool showLegend = false;
  SectionLegend legend;
  AtomLook atomLook;
  std::vector<AtomMark> peakMarks;  ///< peaks marked on the section (PaintPeakMarks)
  PoreFigure pores;  ///< the pore analysis shown on the section; empty: none
};

/// Paints the figure in picture pixels (the painter may scale them): the
/// shading without smoothing with the pores' tints over it, the contour lines antialiased (positive solid,
/// negative dashed, zero dotted), the atoms and cell by `flags` with lines one
/// picture pixel wide, the pores' marks and the peaks' marks, and the legend
/// in the top right corner. The model's
/// frame must be current.
void PaintSectionFigure(QPainter& painter, const SectionFigure& figure, const MapModel& model,
                        const AtomList& atoms, int flags);

/// Paints the atoms (circles, with bonds and fixed-size labels by `look`)
/// and the scale bar under the current frame, antialiased.
void PaintAtomFigure(QPainter& painter, const MapModel& model, const AtomList& atoms,
                     const AtomLook& look, const QSize& size);

/// Paints only the legend, in the top right corner of a picture of `size`.
void PaintLegend(QPainter& painter, const SectionLegend& legend, const QSize& size);

/// The figure at `scale` times its size (RGB32); null when out of memory.
QImage RenderSectionFigure(const SectionFigure& figure, const MapModel& model,
                           const AtomList& atoms, int flags, int scale);

/// `image` encoded as PNG; the failure names `path`, the file it is meant for.
Result<QByteArray> ImagePngBytes(const std::string& path, const QImage& image);

/// Writes `image` as a PNG file, replacing a file there only once complete;
/// the reason of a failure names the file.
Status WriteImagePng(const std::string& path, const QImage& image);

/// The figure encoded as PNG at `scale` times its size, or as SVG (vectors for
/// lines, atoms, marks and labels; the shading and the pores' tints as
/// embedded images under them: paths around the tinted areas would be as many
/// as the grid's cells on their edges). The failure
/// names `path`, the file they are meant for.
Result<QByteArray> FigurePngBytes(const std::string& path, const SectionFigure& figure,
                                  const MapModel& model, const AtomList& atoms, int flags,
                                  int scale);
Result<QByteArray> FigureSvgBytes(const std::string& path, const SectionFigure& figure,
                                  const MapModel& model, const AtomList& atoms, int flags);

/// Writes the figure as PNG or SVG (the bytes above). An existing file is
/// replaced only once the whole picture is written.
Status WriteFigurePng(const std::string& path, const SectionFigure& figure,
                      const MapModel& model, const AtomList& atoms, int flags, int scale);
Status WriteFigureSvg(const std::string& path, const SectionFigure& figure,
                      const MapModel& model, const AtomList& atoms, int flags);

}  // namespace zelka
