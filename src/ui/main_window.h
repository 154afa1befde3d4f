/// @file
/// @brief MainWindow: the section view filling the window under its read-out
/// line, the navigation tool bar, menus, panels docked beside the section and
/// the status line, over the one Session. Only its own source file sees this
/// class; the program and the tests make the window through
/// ui/main_window_factory.h and reach its parts by their object names.
#pragma once

#include <QMainWindow>
#include <QRect>
#include <QStringList>
#include <memory>

#include "core/session.h"
#include "files/cif_loading.h"
#include "ui/view_host.h"

class QAction;
class QMimeData;
class QDockWidget;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class QWidget;

namespace zelka {

class AtomPanel;
class BlockChooserPanel;
class DataChoicePanel;
class GridMapPanel;
class MeasureTool;
class PoreAnalysisPanel;
class PoreSizePanel;
class ResidualPeakStep;
class SaveCommands;
class SectionTools;
struct SectionSnapshot;
class SectionView;
class ViewOptionsDialog;
struct CifReader;
struct DataGroups;

/// The turns of the navigation panel and their keys.
enum class Rotation {
  TurnLeft,              ///< about the vertical axis (Left arrow)
  TurnRight,             ///< about the vertical axis (Right arrow)
  TiltDown,              ///< about the horizontal axis (Down arrow)
  TiltUp,                ///< about the horizontal axis (Up arrow)
  TurnClockwise,         ///< about the view axis (End)
  TurnCounterClockwise,  ///< about the view axis (Insert)
};

/// The moves of the section plane along the view axis.
enum class PlaneShift { Nearer, Farther };

/// What a repaint of the section keeps.
enum class RepaintKind {
  Plain,           ///< the grid map shown while its overlay is on; read-out renewed
  FourierSection,  ///< the summed Fourier section that was asked for
  Rotation,        ///< as Plain, but the read-out of the rotation centre stays
};

/// What the next mouse release on the section means.
enum class MouseState {
  Normal,
  DoubleClickPending,  ///< the release opens the atom panel
  IgnoreNextRelease,   ///< the release ends a dialog or panel, not a click on the section
};

class MainWindow : public QMainWindow, public ViewHost {
  Q_OBJECT
 public:
  /// Builds the window and its options dialog; when `arguments` (the command
  /// line without the program name) is not empty, its first entry is opened
  /// as a CIF.
  explicit MainWindow(const QStringList& arguments = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  Session& session() { return session_; }
  MapModel& model() { return session_.model; }
  AtomList& atoms() { return session_.atoms; }
  /// True from the reading of a file until its data choice ends.
  bool holdsReader() const { return reader_ != nullptr; }

  // ---- ViewHost.
  void requestRepaint() override { repaintSection(RepaintKind::Plain); }
  bool requestPattersonMap() override;
  void resizeSectionView() override;
  void showOverlay(Overlay overlay) override;
  void mapCalculated() override;
  void setNavigationEnabled(bool enabled) override;
  void setOptionsEnabled(bool enabled) override;
  void setStatusText(const QString& text) override;
  QString statusText() const override;
  void showPanel(QWidget* panel) override;
  QWidget* dialogParent() override { return this; }
  bool sectionShown() const override;
  void placeCursor(int x, int y) override;
  void ignoreNextRelease() override { mouseState = MouseState::IgnoreNextRelease; }

  // ---- Repaint and view preparation.
  /// The one way to redraw the section view.
  void repaintSection(RepaintKind kind);
  /// Fits a freshly loaded lattice into an image of the options' size,
  /// applies all options and shows the view from Home.
  void prepareSectionView();
  void copyMapToClipboard();
  /// The section as shown, for "Export Image...".
  SectionSnapshot sectionSnapshot();
  void toggleOverlay(Overlay overlay);
  QAction* overlayAction(Overlay overlay) const;

  /// "name.cif (block) - Zelka", with a leading "*" while atom edits are not
  /// saved; "Zelka" before a structure is shown.
  void updateTitle();

  // ---- Menus, help, closing.
  void updateFileMenu();
  void updateEditMenu();
  /// Undoes (or redoes) the last atom edit and repaints.
  void undoAtomEdit(bool undo);
  /// Opens files dropped on the window: a structure, a structure with its
  /// .fcf, or an .hkl into the structure shown.
  void openDropped(const QStringList& files);
  /// The dropped files the window can read (.cif, .fcf, .res, .ins, .hkl).
  static QStringList droppedFiles(const QMimeData* data);
  void updateCalculateMenu();
  void updateViewMenu();
  /// F1: the help page with every command and key.
  void showHelp();
  void showViewOptions();
  void showGridMapPanel();
  void showPoreSizePanel();
  /// Runs on every close: asks while edited atoms are unsaved; false keeps
  /// the window open.
  bool confirmClose();
  /// True when the atom list is saved or empty, or the user agrees to lose it
  /// ("Atoms are not saved. <action> anyway?").
  bool mayDiscardAtoms(const QString& action);

  // ---- Section view interaction.
  void pressOnSection(Qt::MouseButton button, int x, int y);
  void releaseOnSection(Qt::MouseButton button, int x, int y);
  void doubleClickOnSection();
  void rotateView(Rotation rotation);
  /// The wheel: zooms by 1.25 per notch about pixel (x, y), which keeps its point.
  void zoomAboutPixel(double notches, int x, int y);
  /// Shows the box of the picture over the whole picture.
  void zoomToBox(QRect box);
  /// The projected cell, or the largest connected fragment, fills the view.
  void fitCell();
  void fitMolecule();
  void shiftPlane(PlaneShift shift);
  void resetView();
  void showFourierSection();
  /// Sums the Fourier section off the window's thread into the model's
  /// fourierSamples, again while repaints are asked for meanwhile; false when
  /// the user cancelled.
  bool sumFourierSection();
  /// Key map of the section view; `key` is a Qt::Key code, `keypad` set for
  /// the keys of the numeric keypad.
  void sectionKey(int key, bool keypad = false);

  // ---- CIF opening and data choice.
  void chooseCifFile();
  /// True when the file was read and the choice of block has begun; false
  /// when it was refused, after showing the read error followed by the reason.
  /// `reflections`, when given, is offered as the fifth line of the data
  /// choice instead of the .fcf of the same name beside the file.
  bool openCif(const QString& fileName, const QString& reflections = QString());
  /// Opens any file the window reads: a CIF (through the data choice), a
  /// SHELX instruction file (.res, .ins: structure and its .hkl or .fcf beside
  /// it, loaded whole), or reflection rows (.hkl) into the structure shown.
  /// False when it was refused (the previous structure stays).
  bool openFile(const QString& fileName);
  /// Loads the chosen groups of the reader's current block into the session.
  void loadData(const CifReader& reader, const DataGroups& chosen);
  void acceptBlockChoice();
  void cancelBlockChoice();
  void acceptDataChoice();
  void cancelDataChoice();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // ---- State of the mouse; the cursor cross stands where the section view
  // keeps it.
  MouseState mouseState = MouseState::Normal;

  // ---- Components.
  QLabel* readout = nullptr;  ///< read-out line of the cursor
  SectionView* sectionView = nullptr;
  QToolBar* navigationPanel = nullptr;  ///< the navigation buttons, a tool bar
  QToolButton* homeButton = nullptr;
  QToolButton* turnLeftButton = nullptr;
  QToolButton* turnRightButton = nullptr;
  QToolButton* tiltDownButton = nullptr;
  QToolButton* tiltUpButton = nullptr;
  QToolButton* turnClockwiseButton = nullptr;
  QToolButton* turnCounterClockwiseButton = nullptr;
  QToolButton* planeNearerButton = nullptr;
  QToolButton* planeFartherButton = nullptr;
  QToolButton* fourierButton = nullptr;
  QToolButton* fitCellButton = nullptr;
  QToolButton* fitMoleculeButton = nullptr;

  /// The floating panels: each a QDockWidget whose widget() its panel fills.
  QDockWidget* atomDock = nullptr;
  QDockWidget* blockChooserDock = nullptr;
  QDockWidget* dataChoiceDock = nullptr;
  QDockWidget* gridMapDock = nullptr;
  QDockWidget* poreSizeDock = nullptr;
  AtomPanel* atomPanel = nullptr;
  BlockChooserPanel* blockChooser = nullptr;
  DataChoicePanel* dataChoice = nullptr;
  GridMapPanel* gridMapPanel = nullptr;
  PoreSizePanel* poreSizePanel = nullptr;
  ViewOptionsDialog* optionsDialog = nullptr;
  /// Planes, the peak list and the pore-size plot.
  SectionTools* tools = nullptr;

  // Main menu.
  QMenu* fileMenu = nullptr;
  QMenu* calculateMenu = nullptr;  ///< "Calculate"
  QMenu* editMenu = nullptr;       ///< "Edit": undo and redo of atom edits
  QAction* undoAction = nullptr;
  QAction* redoAction = nullptr;
  QAction* saveCifAsAction = nullptr;
  QAction* openCifAction = nullptr;
  QAction* copyMapAction = nullptr;  ///< "Map to Clipboard"
  QAction* saveGridMapAction = nullptr;
  QAction* saveAtomsAction = nullptr;
  QAction* saveCifAction = nullptr;
  QMenu* exportImageMenu = nullptr;    ///< "Export Image...": PNG at 1x, 2x, 4x or SVG
  QAction* saveMapAsAction = nullptr;  ///< "Save Map As...": CCP4 or GRD
  QAction* exitAction = nullptr;
  QAction* gridMapAction = nullptr;   ///< "Grid Map"
  QAction* poreSizeAction = nullptr;  ///< "PSD"
  QAction* helpAction = nullptr;
  // Popup menu of the section view.
  QMenu* viewMenu = nullptr;
  QAction* viewOptionsAction = nullptr;
  QAction* atomsOverlayAction = nullptr;
  QAction* cellOverlayAction = nullptr;
  QAction* negativeOverlayAction = nullptr;
  QAction* gridMapOverlayAction = nullptr;
  QAction* fitCellAction = nullptr;      ///< "Fit Cell"
  QAction* fitMoleculeAction = nullptr;  ///< "Fit Molecule"

  void buildMenus();
  void buildNavigationBar();
  void buildPanels();
  /// A panel's dock: `docked` beside the section, else a floating window.
  QDockWidget* makeDock(const QString& name, int width, int height, bool docked);
  /// The picture, the model's image size and the cursor follow the size the
  /// layout gave the section; the point at the picture's centre stays there.
  void followViewSize();
  /// The cursor to the picture's centre, and a repaint.
  void centreCursor();
  /// Draws (or wipes: the cross is drawn inverted) the cursor cross.
  void toggleCross();
  /// True when the key event belongs to this window or one of its panels.
  bool isOwnKeyTarget(QObject* watched) const;
  /// Reads the chosen block and offers its groups.
  void readChosenBlock();
  /// The data choice's summary of the refinement figures that loading the
  /// block offered (with the fifth line's file when ticked) brings.
  void summariseOfferedBlock();
  /// Shows once what the loads of a data choice repaired or assumed, and asks
  /// whether atoms listed twice are merged.
  void tellLoadWarnings();
  /// Closes the chooser panels and lets the reader go.
  void endDataChoice();
  /// The settings kept between sessions, and the window's geometry, read
  /// from and written to the store set for the application (if any).
  void restoreSettings();
  void keepSettings();
  /// Fills File > Recent from the settings.
  void updateRecentMenu();
  /// "--plane-atoms A,B,C" after the files of the command line were opened:
  /// loads every group offered, calculates the map and lays that plane.
  void runStartPlane(const QString& atoms);
  /// "--export-image OUT.png": writes the picture shown as Export Image
  /// (PNG 1x) does and ends the program (exit status 1 when it failed).
  void exportFirstPicture(const QString& path);

  Session session_;
  QWidget* sectionArea_ = nullptr;  ///< the place of the section view, kept while it is hidden
  QSize frameSize_;  ///< the picture size the frame was laid out for
  QSize chrome_;     ///< the window's size less the section's, as last laid out
  bool resizeRepaintPosted_ = false;
  LoadReport loadReport_;  ///< gathered over the loads of one data choice
  QMenu* recentMenu_ = nullptr;  ///< "Recent": the files opened last, most recent first
  std::unique_ptr<CifReader>
      reader_;  ///< held from the reading of a file until the data choice ends
  QString partnerFile_;  ///< the reflection file offered with the file opened
  QString openedFile_;   ///< the file whose data choice is open
  QString documentBlock_;  ///< the data block of the structure shown
  int lastDrawFlags_ = 0;  ///< the draw flags of the last repaint
  bool summingFourier_ = false;  ///< a Fourier section is being summed
  bool repaintWanted_ = false;   ///< a repaint was asked for during the sum
  DensityMode modeBeforeFourier_ = DensityMode::None;  ///< restored when the sum is cancelled
  std::unique_ptr<SaveCommands> saveCommands_;
  QAction* printAction_ = nullptr;  ///< "Print..." (Ctrl+P)
  MeasureTool* measureTool_ = nullptr;
  ResidualPeakStep* residualStep_ = nullptr;
  PoreAnalysisPanel* poreAnalysis_ = nullptr;  ///< "Pores": the analysis and its shading  ///< R1, wR2 and the difference map at its largest peak  ///< "Measure" and the measurement list
  QStatusBar* statusBar_ = nullptr;
  QLabel* statusText_ = nullptr;
  const QEvent* lastKeyEvent_ = nullptr;  ///< guards against a key seen again while it propagates
  QObject* lastKeyTarget_ = nullptr;
};

}  // namespace zelka
