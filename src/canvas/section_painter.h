/// @file
/// @brief Paints the section view onto a QImage: the stretched density bitmap,
/// the atoms and the cell outline, and the XOR cursor cross. Shared by the
/// window and the command line.
#pragma once

#include <QImage>
#include <QRect>

#include "model/atom_list.h"
#include "model/map_model.h"
#include "view/section_image.h"

namespace zelka {

/// Renders the section into `rect` of `image` (RGB32; another format is
/// converted first): UpdateFrame; with DrawSection the reduced density bitmap
/// stretched over the rectangle without smoothing; with DrawAtoms the atoms
/// near the plane; with DrawCell the cell outline.
void DrawSectionView(MapModel& model, const AtomList& atoms, int flags, QImage& image,
                     const QRect& rect, FourierSummation summation = FourierSummation::Parallel);

/// Copies the bitmap onto `rect` of the image, each image pixel taking the
/// bitmap pixel it falls on (pixels repeated or dropped, never blended).
void StretchBitmap(const SectionBitmap& bitmap, QImage& image, const QRect& rect);

/// Draws (or, called again with the same pixel, removes) the cursor cross
/// through pixel (x, y): grey dash-dot lines across the image, combined with
/// the picture by XOR, so that two calls leave it exactly as it was.
void ToggleCursorCross(QImage& image, int x, int y);

}  // namespace zelka
