/// @file
/// @brief Glyphs of the navigation buttons and the window icon, drawn with the painter.
#pragma once

#include <QIcon>

namespace zelka {

enum class Glyph {
  Home,                  ///< a house
  TurnLeft,              ///< circular arrow about a vertical axis, front moving left
  TurnRight,             ///< the same, front moving right
  TiltDown,              ///< circular arrow about a horizontal axis, front moving down
  TiltUp,                ///< the same, front moving up
  TurnClockwise,         ///< circular arrow about a dot, clockwise
  TurnCounterClockwise,  ///< the same, counter-clockwise
  PlaneNearer,           ///< a triangle pointing up
  PlaneFarther,          ///< a triangle pointing down
  Fourier,               ///< the letter F
  FitCell,               ///< a cell outline within the corners of a frame
  FitMolecule,           ///< a ring within the corners of a frame
};

/// The glyph of a navigation button, with a greyed form for the disabled state.
QIcon NavigationGlyph(Glyph glyph);

/// The 32 x 32 window icon: a density section with a cursor cross.
QIcon WindowIcon();

}  // namespace zelka
