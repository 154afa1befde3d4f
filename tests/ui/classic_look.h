/// @file
/// @brief The window set to the program's first look, for tests that compare
/// pixels or read-outs of the plain density picture.
#pragma once

#include "ui/main_window.h"
#include "ui/view_options_dialog.h"

namespace zelka {

/// The program's first look, for tests that compare pixels of the plain
/// density picture: nearest-point sampling in 3-pixel blocks, no contours,
/// bonds, labels or scale bar, the original colours, the first section
/// through the cell centre parallel to a and b, in a section of
/// `width` x `height` (the window is resized to it when the view is prepared;
/// 0 keeps the size in force).
inline void UseClassicLook(MainWindow& form, int width = 500, int height = 500) {
  Settings& settings = form.session().settings;
  settings.look = SectionLook{};
  settings.look.figure = FigureOptions{};
  settings.look.sampling = GridSampling::Nearest;
  settings.look.colours = ColourScheme::Classic;
  settings.look.moleculePlaneFirst = false;
  settings.options.view.pixelBlock = 3;
  if (width > 0) settings.options.imageWidth = width;
  if (height > 0) settings.options.imageHeight = height;
  form.optionsDialog->showSettings();
}

}  // namespace zelka
