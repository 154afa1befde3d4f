/// @file
/// @brief Peaks of the map marked on the section: a cross and a label for
/// each copy of a peak near the plane.
#pragma once

#include <QPainter>
#include <vector>

#include "model/map_model.h"
#include "view/atom_overlay.h"

namespace zelka {

/// Colour of the peak marks and their labels: a blue apart from the atoms'
/// magenta and the density's black and red.
inline constexpr RgbColor PeakMarkColor = 0x0050E0;

/// Paints each mark (as AtomOverlay places the copies of peaks given as
/// sites) as a cross the size of its circle with its label beside it, in
/// PeakMarkColor; the labels need a GUI application. `penWidth` as
/// PaintSectionOverlays takes it.
void PaintPeakMarks(QPainter& painter, const MapModel& model, const std::vector<AtomMark>& marks,
                    qreal penWidth = 0);

}  // namespace zelka
