/// @file
/// @brief What the options dialog asks of the main window.
#pragma once

#include <functional>

class QObject;
namespace zelka {

class TForm1;
struct MapModel;

/// Filled once for the options dialog. Every call reads the window's current
/// state: the model is replaced by a lattice load, so no caller keeps it.
struct WindowLink {
  std::function<MapModel&()> model;                ///< the current model
  std::function<void(QObject* sender)> formPaint;  ///< the section repaint
  /// Resizes Image1 and its picture's bitmap to the model's imageWidth x imageHeight.
  std::function<void()> resizeImage;
};

/// The link to the real main window.
WindowLink MakeWindowLink(TForm1& form);

}  // namespace zelka
