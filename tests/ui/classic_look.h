/// @file
/// @brief The window set to the program's first look, for tests that compare
/// pixels or read-outs of the plain density picture.
#pragma once

#include <QMainWindow>

#include "core/session.h"
#include "ui/main_window_factory.h"
#include "ui/view_options_dialog.h"

namespace zelka {

/// The program's first look, for tests that compare pixels of the plain
/// density picture: nearest-point sampling in 3-pixel blocks, no contours,
/// bonds, labels or scale bar, the original colours, the first section
/// through the cell centre parallel to a and b, in a section of
/// `width` x `height` (the window is resized to it when the view is prepared;
/// 0 keeps the size in force).
inline void UseClassicLook(QMainWindow& form, int width = 500, int height = 500) {
  Settings& settings = WindowSession(form).settings;
  settings.look = SectionLook{};
  settings.look.figure = FigureOptions{};
  settings.look.sampling = GridSampling::Nearest;
  settings.look.colours = ColourScheme::Classic;
  settings.look.moleculePlaneFirst = false;
  settings.options.view.pixelBlock = 3;
  if (width > 0) settings.options.imageWidth = width;
  if (height > 0) settings.options.imageHeight = height;
  form.findChild<ViewOptionsDialog*>()->showSettings();
}

}  // namespace zelka
