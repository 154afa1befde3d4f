/// @file
/// @brief The pore analysis drawn on the section: channels and pockets
/// tinted, the largest cavity's sphere outlined where the plane cuts it and
/// the pore-limiting point marked, each mark labelled. The window and the
/// exported or printed figure draw it with the same functions.
#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>
#include <vector>

#include "calc/pore_analysis.h"
#include "model/map_model.h"
#include "view/pore_space_sampling.h"

namespace zelka {

/// Tint of probe-accessible channels and of isolated pockets.
inline constexpr QRgb ChannelShade = qRgb(0, 150, 255);
inline constexpr QRgb PocketShade = qRgb(255, 140, 0);
/// Opacity (of 255) of the tints over the picture.
inline constexpr int ChannelShadeAlpha = 90;
inline constexpr int PocketShadeAlpha = 110;
/// Outline of the largest cavity's sphere and the pore-limiting mark.
inline constexpr QRgb CavityMark = qRgb(0, 170, 0);

/// What of a pore analysis a picture of the section shows, in picture pixels.
struct PoreFigure {
  /// The tints (ARGB, transparent elsewhere) at `scale` times the picture's
  /// size: sampled for the pixels it ends up on. Null: nothing to tint.
  QImage shading;
  int scale = 1;
  std::vector<SphereCut> cavityCuts;  ///< the largest cavity's sphere on the plane
  std::vector<SphereCut> limitingCuts;  ///< the pore-limiting point's copies near the plane
};

/// The analysis on the section of the model's current frame, for a picture
/// of `size` drawn at `scale` device pixels per picture pixel (clamped to
/// 1..8). Without the analysis' grid (keepSpace) only the marks.
PoreFigure BuildPoreFigure(const MapModel& model, const PoreAnalysis& analysis, QSize size,
                           int scale);

/// Paints the tints over the whole picture of `size` (picture pixels; the
/// painter may scale them), unsmoothed.
void PaintPoreShading(QPainter& painter, const PoreFigure& figure, QSize size);

/// Paints the marks in CavityMark, unblended so that they stay findable: the
/// cavity's cuts as dashed circles labelled "LCD", the limiting point as a
/// cross labelled "PLD". The labels are text (SVG keeps them as text) and
/// need a GUI application.
void PaintPoreMarks(QPainter& painter, const PoreFigure& figure);

}  // namespace zelka
