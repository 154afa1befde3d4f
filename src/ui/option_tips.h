/// @file
/// @brief The tooltips of the options and panel fields, each with its unit
/// in brackets at the end, in one table so that the words stay the same
/// everywhere: "grid spacing" is the distance between grid-map points,
/// "pixel block" the square of screen pixels per density sample.
#pragma once

class QWidget;

namespace zelka {

/// Sets the tooltip of every listed field found under `root` (the main
/// window, or a dialog made later), by the names of its container and its own.
void ApplyOptionTips(QWidget* root);

}  // namespace zelka
