/// @file
/// @brief What the drawings of the section share: a QColor from an RgbColor,
/// whether text can be drawn, and the font of atom and peak labels.
#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <algorithm>

#include "model/display_options.h"
#include "view/atom_overlay.h"

namespace zelka {

inline QColor ToQColor(RgbColor c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

/// Fonts exist only inside a GUI application; without one (the command
/// line's drawing helpers before their start) marks are drawn without text.
inline bool CanDrawText() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

/// The labels of atoms and peaks on the screen picture: bold, half an
/// Angstrom high, within the sizes a font engine can draw.
inline QFont AtomLabelFont(const MapModel& model) {
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPixelSize(std::clamp(AtomFontHeight(model), 1, 4096));
  return font;
}

}  // namespace zelka
