/// @file
/// @brief What the panels and the options dialog may ask of the window that
/// hosts the section view.
#pragma once

class QString;
class QWidget;

namespace zelka {

/// The layers drawn over the section, each switched by an item of the view menu.
enum class Overlay { Atoms, UnitCell, NegativePart, GridMap };

/// The narrow side of the main window that its panels and dialogs see. They
/// change the session and then ask for what must follow on screen.
class ViewHost {
 public:
  /// Redraws the section from the session.
  virtual void requestRepaint() = 0;
  /// A fresh Patterson map from the grid-map panel, as its "Calculate" makes
  /// one; false when none was made.
  virtual bool requestPattersonMap() = 0;
  /// Resizes the window so that the section takes the picture size of the
  /// model's display options (as far as the screen allows); the picture then
  /// follows the section's real size.
  virtual void resizeSectionView() = 0;
  /// Switches an overlay on (and makes its menu item usable).
  virtual void showOverlay(Overlay overlay) = 0;
  /// A new grid map is held: its overlays and the Fourier button come on.
  virtual void mapCalculated() = 0;
  /// Navigation and options stay still while a calculation blocks the window.
  virtual void setNavigationEnabled(bool enabled) = 0;
  virtual void setOptionsEnabled(bool enabled) = 0;

  /// The status line; a text set is shown at once, also while a calculation blocks.
  virtual void setStatusText(const QString& text) = 0;
  virtual QString statusText() const = 0;
  /// Shows a panel in its dock beside the section and brings it to the front.
  virtual void showPanel(QWidget* panel) = 0;
  /// The parent of file dialogs and message boxes.
  virtual QWidget* dialogParent() = 0;
  /// True once a structure's section is shown and can be moved.
  virtual bool sectionShown() const = 0;
  /// Moves the cursor cross to a pixel of the section (without a repaint).
  virtual void placeCursor(int x, int y) = 0;
  /// The next mouse release ends a dialog, not a click on the section.
  virtual void ignoreNextRelease() = 0;

 protected:
  ~ViewHost() = default;
};

}  // namespace zelka
