/// @file
/// @brief Assembles the figure of the current section: the samples of the
/// density image become its shading and its contour lines, placed where the
/// samples were taken, with the legend that describes both.
#pragma once

#include <QImage>
#include <QSize>

#include "calc/map_statistics.h"
#include "canvas/section_figure.h"
#include "model/map_model.h"
#include "model/result.h"
#include "view/contour_levels.h"
#include "view/figure_options.h"

namespace zelka {

/// Smooth sampling of the grid map takes at least this many samples per grid
/// spacing; beyond that the figure interpolates linearly between samples.
inline constexpr double SamplesPerGridSpacing = 4;
/// The sparsest sampling of a smooth figure at a pixel block of 1.
inline constexpr int MaxFigureSampleBlock = 4;

/// Pixels between the samples of the figure: the pixel block, except for a
/// grid map sampled smoothly (trilinear or tricubic) at a block of 1: there
/// samples a quarter of a grid spacing apart (at most MaxFigureSampleBlock
/// pixels) are taken, and the shading interpolates linearly between them, at
/// a fraction of the reads of one sample per pixel.
int FigureSampleBlock(const MapModel& model);

/// The figure of the section under the current frame (UpdateFrame must have
/// run) for a picture of `size`: with a density source, the samples of the
/// density image (SectionSamples) give the shading (with DrawDensity in
/// `flags` and options.shading; the same colours as RenderDensityImage) and
/// the contour lines at the levels of options.contours within the range of
/// the map and the section; `map` gives sigma. Fails when the contour levels
/// are refused (sigma levels without a map sigma, or too many levels).
Result<SectionFigure> BuildSectionFigure(const MapModel& model, int flags,
                                         const FigureOptions& options, const MapStatistics& map,
                                         QSize size);

/// Draws the section onto the whole of `image` as the window shows it: without
/// any figure option exactly DrawSectionView; otherwise UpdateFrame and the
/// figure at its own size. On a failure (refused contour levels) the plain
/// picture is drawn and the reason returned.
Status DrawSectionPicture(MapModel& model, const AtomList& atoms, int flags, QImage& image,
                          const FigureOptions& options, const MapStatistics& map);

}  // namespace zelka
