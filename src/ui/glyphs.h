/// @file
/// @brief Glyphs of the navigation buttons and the window icon, drawn with the painter.
#pragma once

#include <QIcon>

namespace zelka {

enum class Glyph {
  Home,     ///< a house
  YlRot,    ///< circular arrow about a vertical axis, front moving left
  YrRot,    ///< the same, front moving right
  XlRot,    ///< circular arrow about a horizontal axis, front moving down
  XrRot,    ///< the same, front moving up
  ZlRot,    ///< circular arrow about a dot, clockwise
  ZrRot,    ///< the same, counter-clockwise
  Up,       ///< a triangle pointing up
  Down,     ///< a triangle pointing down
  Fourier,  ///< the letter F
};

/// The glyph of a navigation button, with a greyed form for the disabled state.
QIcon NavigationGlyph(Glyph glyph);

/// The 32 x 32 window icon: a density section with a cursor cross.
QIcon WindowIcon();

}  // namespace zelka
