/*
 * Ties the section picture, its read-out line, the status line, the navigation bar, the menus and
 * the docked or floating panels to one Session that holds the model, the atoms, the settings and
 * the atom edit history. Pointer input arrives as signals from the section view, and keys arrive
 * through an application-wide event filter; most handlers run inside RunHandler and end in a frame
 * change followed by repaintSection, which draws the picture from the model and the overlay
 * toggles. Opening goes through openFile for SHELX and reflection files and through openCif for
 * CIFs, which keeps a CifReader through the block choice and data choice panels until
 * acceptDataChoice loads the chosen groups and prepareSectionView shows the first picture. The
 * mouseState field carries, from one mouse event to the next, what the next release must do after
 * a dialog or a double-click.
 */
#include "ui/main_window.h"
#include "ui/main_window_factory.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDockWidget>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QFileInfo>
#include <QSettings>
#include <QLineEdit>
#include <QMimeData>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QUrl>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "canvas/peak_marks.h"
#include "canvas/section_painter.h"
#include "core/refinement_summary.h"
#include "core/structure_loading.h"
#include "core/view_preparation.h"
#include "calc/grid_map.h"
#include "calc/model_crystal.h"
#include "calc/molecule_plane.h"
#include "view/plane_request.h"
#include "view/section_zoom.h"
#include "files/reflection_partner.h"
#include "files/shelx_instructions.h"
#include "files/cif_loading.h"
#include "model/crystal.h"
#include "ui/atom_panel.h"
#include "ui/block_chooser_panel.h"
#include "ui/data_choice_panel.h"
#include "canvas/section_figure_builder.h"
#include "ui/export_commands.h"
#include "ui/file_dialogs.h"
#include "ui/fourier_section_run.h"
#include "ui/glyphs.h"
#include "ui/grid_map_panel.h"
#include "ui/help_page.h"
#include "ui/measure_tool.h"
#include "ui/message_boxes.h"
#include "ui/option_tips.h"
#include "ui/panel_widgets.h"
#include "ui/pore_analysis_panel.h"
#include "ui/pore_size_panel.h"
#include "ui/print_command.h"
#include "ui/residual_peak_step.h"
#include "ui/save_commands.h"
#include "ui/section_tools.h"
#include "ui/settings_store.h"
#include "ui/section_view.h"
#include "ui/text_conversion.h"
#include "ui/view_options_dialog.h"
#include "view/atom_overlay.h"
#include "view/readout.h"
#include "view/section_frame.h"
#include "view/section_view.h"

namespace zelka {

namespace {

// Prefix of the message shown when a structure file cannot be read; the reader's reason is
// appended to it.
const QString ReadErrorText = QStringLiteral("Zelka: Error Reading CIF! ");

// The decimal separator of the user's locale, for numbers shown in the window.
char LocaleSeparator() {
  // QLocale reports the separator as a string, which may be longer than one character or lie
  // outside ASCII.
  const QString point = QLocale().decimalPoint();
  // The read-out is built with a single char, so any separator that is not one ASCII character
  // falls back to '.'; for example a German locale gives ',' and an unusual multi-character
  // separator gives '.'.
  return point.size() == 1 && point[0].unicode() < 128 ? point[0].toLatin1() : '.';
}

// Read-out text for the pixel (x, y) of the section, with numbers written using the locale's
// separator.
QString ReadoutAt(MapModel& model, int x, int y) {
  return QString::fromStdString(ShowReadout(model, x, y, LocaleSeparator()));
}

// True only when ancestor is the parent, grandparent or a higher parent of child, never when both
// are the same object; a null child gives false. eventFilter uses it to tell when a key event it
// has already handled is travelling on to the parents of the widget that saw it first.
bool IsStrictAncestor(const QObject* ancestor, const QObject* child) {
  for (const QObject* o = child ? child->parent() : nullptr; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

}  // namespace

// Builds the widgets in a fixed order: central area and navigation bar, status bar, menus, then
// panels. SectionTools, MeasureTool and ResidualPeakStep, made afterwards, take calculateMenu and
// gridMapPanel by reference, and restoreSettings needs every dock and the tool bar to exist. The
// command-line files are opened last.
MainWindow::MainWindow(const QStringList& arguments, QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QStringLiteral("Zelka"));
  setWindowIcon(WindowIcon());
  // A first start (no geometry kept) takes most of a small screen.
  QSize start(1100, 800);
  // Example: on an available area of 1280×720 the cap is 1152×648, so the window starts at
  // 1100×648; on a larger screen it keeps 1100×800.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    start = start.boundedTo(screen->availableGeometry().size() * 9 / 10);
  resize(start);

  // The read-out line over the section, which takes all the rest.
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("centralArea"));
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The read-out shows the value under the cross; its text can be selected with the mouse for
  // copying.
  readout = new QLabel(central);
  readout->setObjectName(QStringLiteral("readout"));
  readout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  readout->setTextInteractionFlags(Qt::TextSelectableByMouse);
  readout->setContentsMargins(4, 1, 4, 1);
  // A long read-out is cut at the window's edge rather than widening it.
  readout->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // One text line plus the label's top and bottom margins keeps the line's height fixed, even
  // while the label is empty before any structure is shown.
  readout->setMinimumHeight(readout->fontMetrics().height() + 4);
  auto* separator = new QFrame(central);
  separator->setObjectName(QStringLiteral("separator"));
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  // The section's place stays when the view is hidden: a fresh structure's
  // picture takes the size it has.
  sectionArea_ = new QWidget(central);
  sectionArea_->setObjectName(QStringLiteral("sectionArea"));
  sectionArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* area = new QVBoxLayout(sectionArea_);
  area->setContentsMargins(0, 0, 0, 0);
  // The context menu is handled by the window, which pops up the View menu under the pointer.
  sectionView = new SectionView(sectionArea_);
  sectionView->setObjectName(QStringLiteral("sectionView"));
  sectionView->setContextMenuPolicy(Qt::CustomContextMenu);
  area->addWidget(sectionView);
  column->addWidget(readout);
  column->addWidget(separator);
  // A stretch of 1 gives the section area all the height the read-out and separator do not take.
  column->addWidget(sectionArea_, 1);
  setCentralWidget(central);
  buildNavigationBar();

  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName(QStringLiteral("statusBar"));
  statusText_ = new QLabel(statusBar_);
  statusText_->setObjectName(QStringLiteral("statusText"));
  // A long status line is cut at the window's edge (its tool tip holds it
  // whole) rather than widening the window.
  statusText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusBar_->addWidget(statusText_, 1);
  statusBar_->setFixedHeight(20);
  setStatusBar(statusBar_);

  buildMenus();
  buildPanels();

  // Press, release, wheel and box handlers run inside RunHandler, each with its button and pixel;
  // the double-click only sets mouseState, and a resize only makes the picture follow the new size
  // of the section area.
  connect(sectionView, &SectionView::MousePressed, this,
          [this](Qt::MouseButton button, int x, int y) {
            RunHandler([&] { pressOnSection(button, x, y); });
          });
  connect(sectionView, &SectionView::MouseReleased, this,
          [this](Qt::MouseButton button, int x, int y) {
            RunHandler([&] { releaseOnSection(button, x, y); });
          });
  connect(sectionView, &SectionView::DoubleClicked, this, [this] { doubleClickOnSection(); });
  connect(sectionView, &SectionView::Resized, this, [this] { followViewSize(); });
  connect(sectionView, &SectionView::WheelTurned, this, [this](double notches, int x, int y) {
    RunHandler([&] { zoomAboutPixel(notches, x, y); });
  });
  connect(sectionView, &SectionView::BoxDrawn, this,
          [this](QRect box) { RunHandler([&] { zoomToBox(box); }); });
  connect(sectionView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { viewMenu->popup(sectionView->mapToGlobal(at)); });

  setAcceptDrops(true);

  // The window sees every key first, also those typed into its panels.
  qApp->installEventFilter(this);

  // The cross starts in the middle of the view, which stays hidden until prepareSectionView shows
  // a structure; the Fourier button stays off until mapCalculated enables it.
  sectionView->SetCrossPoint({sectionView->width() / 2, sectionView->height() / 2});
  sectionView->hide();
  fourierButton->setEnabled(false);
  mouseState = MouseState::Normal;

  // The options dialog stays on top of the main window; it must not keep
  // the application alive once the main window has closed.
  optionsDialog = new ViewOptionsDialog(session_, *this, this);
  optionsDialog->setAttribute(Qt::WA_QuitOnClose, false);

  // SectionTools, MeasureTool, ResidualPeakStep and PoreAnalysisPanel each add their commands to
  // the Calculate menu, so the menu's items after Grid Map and PSD come in this order of creation.
  tools = new SectionTools(session_, *this, *this, *calculateMenu);
  connect(poreSizePanel, &PoreSizePanel::poreSizesCalculated, tools, &SectionTools::ShowPoreSizes);
  measureTool_ = new MeasureTool(session_, *this, *this, *sectionView, *calculateMenu, *tools);
  // When a structure is forgotten the measure picks and the pore result of its atoms are dropped
  // with it.
  connect(tools, &SectionTools::structureForgotten, measureTool_, &MeasureTool::forgetPicks);
  residualStep_ = new ResidualPeakStep(session_, *this, *calculateMenu, *gridMapPanel, *tools);
  poreAnalysis_ = new PoreAnalysisPanel(session_, *this, *this, *calculateMenu);
  connect(tools, &SectionTools::structureForgotten, poreAnalysis_, &PoreAnalysisPanel::forget);
  // Every atom edit, undo and redo (from any panel or key) and every new set
  // of atoms passes through the history: the pore result of the old atoms goes.
  session_.history.SetChangeListener([panel = poreAnalysis_] { panel->forget(); });
  // Tool tips for the options are applied once every widget they name exists.
  ApplyOptionTips(this);
  navigationPanel->addSeparator();
  // The measure tool's action becomes the last item of the navigation bar, after a separator.
  navigationPanel->addAction(measureTool_->action);
  // After every dock exists: the kept window state places them all.
  restoreSettings();
  // "zelka X.cif [X.fcf] [--plane-atoms A,B,C]": the second file is offered as
  // the reflections of the first.
  QStringList files = arguments;
  QString planeAtoms;
  QStringList exportArgs;
  // Example: the arguments "a.cif --plane-atoms C1,C2,C3" leave the file list ["a.cif"] and the
  // plane atoms "C1,C2,C3"; --export-image with its output path is taken out the same way.
  if (const int at = files.indexOf(QStringLiteral("--plane-atoms")); at >= 0 && at + 1 < files.size()) {
    planeAtoms = files.at(at + 1);
    files.remove(at, 2);
  }
  if (const int at = files.indexOf(QStringLiteral("--export-image")); at >= 0 && at + 1 < files.size()) {
    exportArgs = files.mid(at, 2);
    files.remove(at, 2);
  }
  // One file goes through openFile, which picks the reader by its suffix; two or more open the
  // first as a CIF with the second as its reflection partner, and any further files are not used.
  if (files.size() == 1) openFile(files.front());
  if (files.size() > 1) openCif(files.front(), files.value(1));
  // runStartPlane runs after opening, so it finds the data choice panel of the CIF just read, if
  // one was offered.
  if (!planeAtoms.isEmpty()) runStartPlane(planeAtoms);
  // "--export-image OUT.png": the first picture as File > Export Image
  // writes it, once the window is shown at its size; then the program ends.
  if (exportArgs.size() == 2) {
    const QString path = exportArgs.at(1);
    // The 200 ms delay lets the window be shown and laid out, so the exported picture has the
    // section's real size.
    QTimer::singleShot(200, this, [this, path] { exportFirstPicture(path); });
  }
}

// Writes the current section as a 1x PNG, exactly as File > Export Image would, and ends the
// program with exit code 0 on success, or with code 1 and the reason on stderr. With no section
// shown the export fails with that reason.
void MainWindow::exportFirstPicture(const QString& path) {
  const Status written =
      sectionShown() ? ExportSectionImage(sectionSnapshot(), QFile::encodeName(path).toStdString(),
                                          ImageFormat::Png1x)
                     : Status(Failure{"no section is shown"});
  if (!written)
    std::fprintf(stderr, "zelka: --export-image %s: %s\n", qPrintable(path), written.reason().c_str());
  QCoreApplication::exit(written ? 0 : 1);
}

// Acts only while the data choice panel is open, that is, while a CIF has been read and waits for
// Load. It accepts the offered groups, calculates the grid map when the reflections are usable,
// then asks the tools for the plane through the listed atom labels, each trimmed of spaces; for
// example "C1, C2 ,C3" gives C1, C2 and C3.
void MainWindow::runStartPlane(const QString& atoms) {
  if (!dataChoiceDock->isVisible()) return;
  RunHandler([this] { acceptDataChoice(); });
  if (model().reflections.HasUsableReflections()) RunHandler([this] { gridMapPanel->calculateMap(); });
  PlaneRequest request;
  for (const QString& label : atoms.split(QLatin1Char(',')))
    request.atoms.push_back(label.trimmed().toStdString());
  tools->ShowPlane(request);
}

// prepareSectionView enables the navigation bar, so its state stands for "a structure is shown"
// throughout the window.
bool MainWindow::sectionShown() const { return navigationPanel->isEnabled(); }

void MainWindow::placeCursor(int x, int y) {
  sectionView->SetCrossPoint({x, y});
}

// Removes the application-wide filter and clears the history listener, which captured the pore
// analysis panel.
MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
  session_.history.SetChangeListener({});
}

std::unique_ptr<QMainWindow> MakeMainWindow(const QStringList& arguments) {
  return std::make_unique<MainWindow>(arguments);
}

// Returns the session of a window made by MakeMainWindow; any other QMainWindow throws
// std::invalid_argument.
Session& WindowSession(QMainWindow& window) {
  auto* shown = qobject_cast<MainWindow*>(&window);
  if (!shown) throw std::invalid_argument("WindowSession: not a window made by MakeMainWindow");
  return shown->session();
}

// ---------------------------------------------------------------- building

void MainWindow::buildNavigationBar() {
  // The bar is shown from the start but stays disabled until a structure is shown.
  navigationPanel = new QToolBar(QStringLiteral("Navigation"), this);
  navigationPanel->setObjectName(QStringLiteral("navigationBar"));
  navigationPanel->setIconSize(QSize(24, 24));
  addToolBar(Qt::TopToolBarArea, navigationPanel);
  // Each entry names the member that receives the button, its object name, glyph, tool tip and the
  // command it runs; the keys named in the tool tips are those that sectionKey maps to the same
  // commands.
  struct ButtonLayout {
    QToolButton** button;
    const char* name;
    Glyph glyph;
    const char* tip;
    std::function<void()> action;
  };
  const ButtonLayout buttons[] = {
      {&homeButton, "homeButton", Glyph::Home, "Reset the view (Home)", [this] { resetView(); }},
      {&turnLeftButton, "turnLeftButton", Glyph::TurnLeft,
       "Turn about the vertical axis (Left arrow)", [this] { rotateView(Rotation::TurnLeft); }},
      {&turnRightButton, "turnRightButton", Glyph::TurnRight,
       "Turn about the vertical axis (Right arrow)", [this] { rotateView(Rotation::TurnRight); }},
      {&tiltDownButton, "tiltDownButton", Glyph::TiltDown,
       "Turn about the horizontal axis (Down arrow)", [this] { rotateView(Rotation::TiltDown); }},
      {&tiltUpButton, "tiltUpButton", Glyph::TiltUp,
       "Turn about the horizontal axis (Up arrow)", [this] { rotateView(Rotation::TiltUp); }},
      {&turnClockwiseButton, "turnClockwiseButton", Glyph::TurnClockwise,
       "Turn clockwise (End)", [this] { rotateView(Rotation::TurnClockwise); }},
      {&turnCounterClockwiseButton, "turnCounterClockwiseButton", Glyph::TurnCounterClockwise,
       "Turn counter-clockwise (Insert)", [this] { rotateView(Rotation::TurnCounterClockwise); }},
      {&planeNearerButton, "planeNearerButton", Glyph::PlaneNearer,
       "Move the plane towards the viewer (Page Up)", [this] { shiftPlane(PlaneShift::Nearer); }},
      {&planeFartherButton, "planeFartherButton", Glyph::PlaneFarther,
       "Move the plane away from the viewer (Page Down)",
       [this] { shiftPlane(PlaneShift::Farther); }},
      {&fourierButton, "fourierButton", Glyph::Fourier, "Fourier section (Space)",
       [this] { showFourierSection(); }},
      {&fitCellButton, "fitCellButton", Glyph::FitCell,
       "Fit cell: the whole cell fills the view; wheel zooms about the pointer, "
       "Shift+drag zooms onto a box",
       [this] { fitCell(); }},
      {&fitMoleculeButton, "fitMoleculeButton", Glyph::FitMolecule,
       "Fit molecule: the largest connected fragment fills the view", [this] { fitMolecule(); }},
  };
  for (const ButtonLayout& layout : buttons) {
    // Separators split the bar into groups: reset and the six turns, the pair of plane moves, the
    // Fourier section, and the two fits.
    if (layout.button == &planeNearerButton || layout.button == &fourierButton ||
        layout.button == &fitCellButton)
      navigationPanel->addSeparator();
    auto* button = new QToolButton(navigationPanel);
    button->setObjectName(QString::fromLatin1(layout.name));
    button->setIcon(NavigationGlyph(layout.glyph));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    // Without focus, a click on a button leaves the keyboard focus where it was, so the arrow and
    // page keys still go where they went before.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QString::fromLatin1(layout.tip));
    navigationPanel->addWidget(button);
    // The buttons act on the press of any mouse button, also on the second
    // press of a double-click.
    OnMousePress(button, [action = layout.action] { RunHandler(action); });
    *layout.button = button;
  }
  // Seen from the start; usable once a structure is shown.
  navigationPanel->setEnabled(false);
}

void MainWindow::buildMenus() {
  QMenuBar* bar = menuBar();
  // The File menu's items start disabled; updateFileMenu enables them from the model each time the
  // menu opens, and the event filter calls it before one of its shortcuts is handled.
  fileMenu = bar->addMenu(QStringLiteral("&File"));
  fileMenu->setObjectName(QStringLiteral("fileMenu"));
  openCifAction = fileMenu->addAction(QStringLiteral("Open..."));
  openCifAction->setShortcut(QKeySequence::Open);
  recentMenu_ = fileMenu->addMenu(QStringLiteral("Recent"));
  recentMenu_->setObjectName(QStringLiteral("recentMenu"));
  // The Recent submenu is rebuilt each time File opens, as well as at start and after each file is
  // opened.
  connect(fileMenu, &QMenu::aboutToShow, this, [this] { updateRecentMenu(); });
  fileMenu->addSeparator();
  copyMapAction = fileMenu->addAction(QStringLiteral("Map to Clipboard"));
  copyMapAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  saveGridMapAction = fileMenu->addAction(QStringLiteral("Save GRD Map"));
  saveAtomsAction = fileMenu->addAction(QStringLiteral("Save Atoms"));
  saveCifAction = fileMenu->addAction(QStringLiteral("Save CIF"));
  saveCifAction->setShortcut(QKeySequence::Save);
  saveCifAsAction = fileMenu->addAction(QStringLiteral("Save CIF As..."));
  saveCifAsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  fileMenu->addSeparator();
  exportImageMenu = fileMenu->addMenu(QStringLiteral("Export Image..."));
  exportImageMenu->setObjectName(QStringLiteral("exportImageMenu"));
  // Each export format gets an item named for lookup; every item exports the current snapshot of
  // the section.
  const std::tuple<const char*, const char*, ImageFormat> formats[] = {
      {"PNG (1x)", "exportPng1xAction", ImageFormat::Png1x},
      {"PNG (2x)", "exportPng2xAction", ImageFormat::Png2x},
      {"PNG (4x)", "exportPng4xAction", ImageFormat::Png4x},
      {"SVG", "exportSvgAction", ImageFormat::Svg}};
  for (const auto& [caption, name, format] : formats) {
    QAction* item = exportImageMenu->addAction(QString::fromLatin1(caption));
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this,
            [this, format = format] { RunExportImage(this, sectionSnapshot(), format); });
  }
  saveMapAsAction = fileMenu->addAction(QStringLiteral("Save Map As..."));
  saveMapAsAction->setObjectName(QStringLiteral("saveMapAsAction"));
  connect(saveMapAsAction, &QAction::triggered, this, [this] { RunSaveMapAs(this, model()); });
  printAction_ = fileMenu->addAction(QStringLiteral("Print..."));
  printAction_->setObjectName(QStringLiteral("printAction"));
  printAction_->setShortcut(QKeySequence::Print);
  printAction_->setEnabled(false);
  connect(printAction_, &QAction::triggered, this, [this] { RunPrint(this, sectionSnapshot()); });
  fileMenu->addSeparator();
  exitAction = fileMenu->addAction(QStringLiteral("E&xit"));
  // Save and copy items are enabled later by updateFileMenu, by prepareSectionView, or by the
  // event filter just before their shortcut takes effect.
  for (QAction* item : {copyMapAction, saveGridMapAction, saveAtomsAction, saveCifAction,
                        saveCifAsAction, saveMapAsAction})
    item->setEnabled(false);
  exportImageMenu->setEnabled(false);

  editMenu = bar->addMenu(QStringLiteral("&Edit"));
  editMenu->setObjectName(QStringLiteral("editMenu"));
  undoAction = editMenu->addAction(QStringLiteral("Undo"));
  undoAction->setObjectName(QStringLiteral("undoAction"));
  undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  redoAction = editMenu->addAction(QStringLiteral("Redo"));
  redoAction->setObjectName(QStringLiteral("redoAction"));
  redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  undoAction->setEnabled(false);
  redoAction->setEnabled(false);
  connect(editMenu, &QMenu::aboutToShow, this, [this] { updateEditMenu(); });
  // The same undoAtomEdit serves both items: true undoes and false redoes.
  connect(undoAction, &QAction::triggered, this, [this] { undoAtomEdit(true); });
  connect(redoAction, &QAction::triggered, this, [this] { undoAtomEdit(false); });

  calculateMenu = bar->addMenu(QStringLiteral("Calculate"));
  calculateMenu->setObjectName(QStringLiteral("calculateMenu"));
  gridMapAction = calculateMenu->addAction(QStringLiteral("Grid Map"));
  gridMapAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  calculateMenu->addSeparator();
  poreSizeAction = calculateMenu->addAction(QStringLiteral("PSD"));
  // Grid Map and PSD are enabled by updateCalculateMenu from the reflections, the atoms and the
  // grid map.
  gridMapAction->setEnabled(false);
  poreSizeAction->setEnabled(false);

  // Help is an action directly on the menu bar; it is also added to the window, so its F1 shortcut
  // belongs to the window as well.
  helpAction = bar->addAction(QStringLiteral("Help"));
  helpAction->setShortcut(QKeySequence(Qt::Key_F1));
  addAction(helpAction);

  // Object names for the actions made above without one, so each can be found by name.
  const std::pair<QAction*, const char*> names[] = {{openCifAction, "openCifAction"},
                                                    {copyMapAction, "copyMapAction"},
                                                    {saveGridMapAction, "saveGridMapAction"},
                                                    {saveAtomsAction, "saveAtomsAction"},
                                                    {saveCifAction, "saveCifAction"},
                                                    {saveCifAsAction, "saveCifAsAction"},
                                                    {exitAction, "exitAction"},
                                                    {gridMapAction, "gridMapAction"},
                                                    {poreSizeAction, "poreSizeAction"},
                                                    {helpAction, "helpAction"}};
  for (auto [action, name] : names) action->setObjectName(QString::fromLatin1(name));

  connect(fileMenu, &QMenu::aboutToShow, this, [this] { updateFileMenu(); });
  connect(calculateMenu, &QMenu::aboutToShow, this, [this] { updateCalculateMenu(); });
  connect(openCifAction, &QAction::triggered, this,
          [this] { RunHandler([this] { chooseCifFile(); }); });
  connect(copyMapAction, &QAction::triggered, this, [this] { copyMapToClipboard(); });
  connect(exitAction, &QAction::triggered, this, [this] { close(); });
  connect(gridMapAction, &QAction::triggered, this,
          [this] { RunHandler([this] { showGridMapPanel(); }); });
  connect(helpAction, &QAction::triggered, this, [this] { showHelp(); });

  // The View menu belongs to the window rather than the menu bar, so the same menu can also pop up
  // over the section; it gets its title and its place before Help only once its items exist.
  viewMenu = new QMenu(this);
  viewMenu->setObjectName(QStringLiteral("viewMenu"));
  viewOptionsAction = viewMenu->addAction(QStringLiteral("Map Options"));
  viewMenu->addSeparator();
  atomsOverlayAction = viewMenu->addAction(QStringLiteral("Atoms             On/Off"));
  cellOverlayAction = viewMenu->addAction(QStringLiteral("Unit Cell          On/Off"));
  negativeOverlayAction = viewMenu->addAction(QStringLiteral("Negative Part On/Off"));
  gridMapOverlayAction = viewMenu->addAction(QStringLiteral("Grid-Map        On/Off"));
  const std::tuple<QAction*, const char*, Overlay> toggles[] = {
      {atomsOverlayAction, "atomsOverlayAction", Overlay::Atoms},
      {cellOverlayAction, "cellOverlayAction", Overlay::UnitCell},
      {negativeOverlayAction, "negativeOverlayAction", Overlay::NegativePart},
      {gridMapOverlayAction, "gridMapOverlayAction", Overlay::GridMap}};
  for (auto [toggle, name, overlay] : toggles) {
    toggle->setObjectName(QString::fromLatin1(name));
    toggle->setCheckable(true);
    // The menu has already inverted the mark; toggleOverlay inverts it itself.
    connect(toggle, &QAction::triggered, this, [this, toggle = toggle, overlay = overlay] {
      toggle->setChecked(!toggle->isChecked());
      RunHandler([&] { toggleOverlay(overlay); });
    });
  }
  viewOptionsAction->setObjectName(QStringLiteral("viewOptionsAction"));
  // Atoms and Unit Cell start checked; Negative Part and Grid-Map stay disabled until
  // mapCalculated or updateViewMenu finds a calculated grid map.
  atomsOverlayAction->setChecked(true);
  cellOverlayAction->setChecked(true);
  negativeOverlayAction->setEnabled(false);
  gridMapOverlayAction->setEnabled(false);
  viewMenu->addSeparator();
  fitCellAction = viewMenu->addAction(QStringLiteral("Fit Cell"));
  fitCellAction->setObjectName(QStringLiteral("fitCellAction"));
  fitMoleculeAction = viewMenu->addAction(QStringLiteral("Fit Molecule"));
  fitMoleculeAction->setObjectName(QStringLiteral("fitMoleculeAction"));
  connect(fitCellAction, &QAction::triggered, this, [this] { RunHandler([this] { fitCell(); }); });
  connect(fitMoleculeAction, &QAction::triggered, this,
          [this] { RunHandler([this] { fitMolecule(); }); });
  // The same menu in the menu bar and under the right button on the section.
  viewMenu->setTitle(QStringLiteral("&View"));
  bar->insertMenu(helpAction, viewMenu);
  connect(viewMenu, &QMenu::aboutToShow, this, [this] { updateViewMenu(); });
  connect(viewOptionsAction, &QAction::triggered, this, [this] { showViewOptions(); });
}

// The content widget's least size sets the panel's least size. Docked panels start in the right
// area and may be moved to any side; the others float and can never be docked, which is how
// showPanel tells the choice panels apart. Every dock starts hidden and appears only through
// showPanel.
QDockWidget* MainWindow::makeDock(const QString& name, int width, int height, bool docked) {
  auto* dock = new QDockWidget(this);
  dock->setObjectName(name);
  dock->setWindowTitle(name);
  dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                    QDockWidget::DockWidgetFloatable);
  auto* content = new QWidget(dock);
  content->setObjectName(name + QStringLiteral("Content"));
  content->setMinimumSize(width, height);
  dock->setWidget(content);
  if (docked) {
    // Beside the section; the user may move it to another side or float it.
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(Qt::RightDockWidgetArea, dock);
  } else {
    // A choice made once per file: a small window of its own.
    dock->setAllowedAreas(Qt::NoDockWidgetArea);
    dock->setFloating(true);
  }
  dock->hide();
  return dock;
}

void MainWindow::buildPanels() {
  // The dock's object name doubles as its first title; the atom and pore-size docks get readable
  // titles afterwards.
  atomDock = makeDock(QStringLiteral("atomDock"), 220, 128, true);
  atomDock->setWindowTitle(QStringLiteral("Atom"));
  blockChooserDock = makeDock(QStringLiteral("blockChooserDock"), 185, 250, false);
  dataChoiceDock = makeDock(QStringLiteral("dataChoiceDock"), 185, 250, false);
  gridMapDock = makeDock(QStringLiteral("gridMapDock"), 185, 250, true);
  poreSizeDock = makeDock(QStringLiteral("poreSizeDock"), 169, 169, true);
  poreSizeDock->setWindowTitle(QStringLiteral("Pore Size Distribution"));

  blockChooser = new BlockChooserPanel(*blockChooserDock);
  connect(blockChooser, &BlockChooserPanel::accepted, this, [this] { acceptBlockChoice(); });
  connect(blockChooser, &BlockChooserPanel::cancelled, this, [this] { cancelBlockChoice(); });

  dataChoice = new DataChoicePanel(*dataChoiceDock);
  connect(dataChoice->loadButton, &QPushButton::clicked, this,
          [this] { RunHandler([this] { acceptDataChoice(); }); });
  connect(dataChoice->cancelButton, &QPushButton::clicked, this, [this] { cancelDataChoice(); });
  // The summary depends on the partner file, so it is rebuilt when the partner box is toggled
  // while the choice is open.
  connect(dataChoice->partnerBox, &QCheckBox::toggled, this, [this] {
    if (dataChoiceDock->isVisible()) RunHandler([this] { summariseOfferedBlock(); });
  });

  gridMapPanel = new GridMapPanel(session_, *this, *gridMapDock);
  atomPanel = new AtomPanel(session_, *this, *atomDock);
  poreSizePanel = new PoreSizePanel(session_, *this, *poreSizeDock);
  saveCommands_ = std::make_unique<SaveCommands>(session_, this);
  // After each save the title is refreshed, since a successful save may clear the unsaved mark.
  connect(saveAtomsAction, &QAction::triggered, this, [this] {
    saveCommands_->saveAtoms();
    updateTitle();
  });
  connect(saveCifAction, &QAction::triggered, this, [this] {
    saveCommands_->saveCif();
    updateTitle();
  });
  connect(saveCifAsAction, &QAction::triggered, this, [this] {
    saveCommands_->saveCifAs();
    updateTitle();
  });
  connect(saveGridMapAction, &QAction::triggered, this, [this] { saveCommands_->saveGridMap(); });
  connect(poreSizeAction, &QAction::triggered, this, [this] { showPoreSizePanel(); });
}

// ---------------------------------------------------------------- what the panels ask for

void MainWindow::setStatusText(const QString& text) {
  // The tool tip holds the whole text, since the label cuts a long status line at the window's
  // edge.
  statusText_->setText(text);
  statusText_->setToolTip(text);
  // Shown at once: a calculation may block the event loop right after this.
  if (statusText_->isVisible()) statusText_->repaint();
}

QString MainWindow::statusText() const { return statusText_->text(); }

// A null panel is ignored. A floating, non-dockable dock is placed near the pointer only when it
// is not yet visible, so an open choice panel is not moved; docked panels keep their place.
// Example of the clamp: on a screen from 0 to 1919 wide with a 185 wide dock, a pointer at x =
// 1900 gives 1880, clamped to 1919 - 185 = 1734.
void MainWindow::showPanel(QWidget* panel) {
  if (!panel) return;
  auto* dock = qobject_cast<QDockWidget*>(panel);
  if (dock) FitTextWidths(dock->widget());
  if (dock && dockWidgetArea(dock) == Qt::NoDockWidgetArea && !dock->isVisible()) {
    // A choice panel: a small tool window of its own where the pointer is,
    // kept on the screen.
    dock->setFloating(true);
    dock->adjustSize();
    QPoint at = QCursor::pos() - QPoint(20, 10);
    if (const QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) {
      const QRect area = screen->availableGeometry();
      // std::max keeps the upper bound at or above the lower one when the dock is wider or taller
      // than the screen, as std::clamp requires.
      at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - dock->width())));
      at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - dock->height())));
    }
    dock->move(at);
  }
  panel->show();
  panel->raise();
}

bool MainWindow::requestPattersonMap() { return gridMapPanel->calculatePattersonMap(); }

void MainWindow::resizeSectionView() {
  // The picture size the options ask for, in pixels.
  const QSize wanted(model().display.imageWidth, model().display.imageHeight);
  // The window is the section plus what surrounds it; the window system may
  // answer later, or with another size (the screen, the window's least
  // size): the picture follows the size the section gets.
  if (QLayout* outer = layout()) outer->activate();
  // Before the window is first shown the section has no size of its own to
  // measure the surroundings by: the window keeps its starting size and the
  // picture follows the section's.
  if (!isVisible() || sectionArea_->size().isEmpty()) {
    QTimer::singleShot(0, this, [this] { followViewSize(); });
    return;
  }
  // The chrome is what the window has besides the section. Example: a 1200×900 window with a
  // 1100×760 section has 100×140 of chrome, so an 800×600 picture asks for a 900×740 window.
  chrome_ = size() - sectionArea_->size();
  resize(chrome_ + wanted);
  QTimer::singleShot(0, this, [this] { followViewSize(); });
}

// Makes the picture follow the section area's actual size and records that size as the options'
// image size. Before a structure is shown, or before prepareSectionView has set frameSize_, only
// the display size follows. Afterwards the frame's anchor and the cross move by half the change;
// for example a growth from 800×600 to 1000×600 gives dx = 500 - 400 = 100, and the cross's x
// gains 100, clamped to 0..999.
void MainWindow::followViewSize() {
  const QSize to = sectionArea_->size().expandedTo(QSize(1, 1));
  chrome_ = size() - sectionArea_->size();
  session_.settings.options.imageWidth = to.width();
  session_.settings.options.imageHeight = to.height();
  optionsDialog->showImageSize();
  MapModel& map = model();
  if (!sectionShown() || !frameSize_.isValid()) {
    map.display.imageWidth = to.width();
    map.display.imageHeight = to.height();
    return;
  }
  // A resize signal that changes neither the frame size nor the display size leaves the picture
  // alone.
  if (to == frameSize_ && map.display.imageWidth == to.width() &&
      map.display.imageHeight == to.height())
    return;
  // The point of the plane at the picture's centre stays at its centre.
  const int dx = to.width() / 2 - frameSize_.width() / 2;
  const int dy = to.height() / 2 - frameSize_.height() / 2;
  frameSize_ = to;
  map.display.imageWidth = to.width();
  map.display.imageHeight = to.height();
  map.frame.anchorX += static_cast<float>(dx);
  map.frame.anchorY += static_cast<float>(dy);
  const QPoint cross = sectionView->CrossPoint();
  sectionView->SetCrossPoint({std::clamp(cross.x() + dx, 0, to.width() - 1),
                              std::clamp(cross.y() + dy, 0, to.height() - 1)});
  UpdateFrame(map);
  if (map.display.densityMode != DensityMode::Fourier) {
    repaintSection(RepaintKind::Rotation);
    return;
  }
  // A Fourier section is summed with the events running: after the layout pass.
  if (resizeRepaintPosted_) return;
  resizeRepaintPosted_ = true;
  QTimer::singleShot(0, this, [this] {
    resizeRepaintPosted_ = false;
    if (sectionShown()) RunHandler([this] { repaintSection(RepaintKind::Rotation); });
  });
}

// Returns nullptr only for a value outside the four overlays.
QAction* MainWindow::overlayAction(Overlay overlay) const {
  switch (overlay) {
    case Overlay::Atoms:
      return atomsOverlayAction;
    case Overlay::UnitCell:
      return cellOverlayAction;
    case Overlay::NegativePart:
      return negativeOverlayAction;
    case Overlay::GridMap:
      return gridMapOverlayAction;
  }
  return nullptr;
}

void MainWindow::showOverlay(Overlay overlay) {
  QAction* item = overlayAction(overlay);
  item->setEnabled(true);
  item->setChecked(true);
}

// A calculated map turns on both density overlays and makes a Fourier section available.
void MainWindow::mapCalculated() {
  showOverlay(Overlay::GridMap);
  showOverlay(Overlay::NegativePart);
  fourierButton->setEnabled(true);
}

void MainWindow::setNavigationEnabled(bool enabled) { navigationPanel->setEnabled(enabled); }

void MainWindow::setOptionsEnabled(bool enabled) { optionsDialog->setEnabled(enabled); }

// ---------------------------------------------------------------- repaint

void MainWindow::repaintSection(RepaintKind kind) {
  // Repaints asked for while the Fourier section is summed (the window goes on
  // handling events) are made when the sum is done.
  if (summingFourier_) {
    repaintWanted_ = true;
    return;
  }
  MapModel& map = model();
  const bool fourier = kind == RepaintKind::FourierSection;
  // Without reflections there is nothing to sum, so the Fourier button goes off.
  if (map.reflections.count() < 1) fourierButton->setEnabled(false);
  // "Keep Fourier" keeps the summed section through moves and turns.
  const bool keepFourier =
      session_.settings.look.keepFourier && map.display.densityMode == DensityMode::Fourier;
  // With the grid overlay on, any repaint other than a Fourier one falls back to the grid map,
  // unless Keep Fourier holds the summed section.
  if (!fourier && !keepFourier && gridMapOverlayAction->isChecked())
    map.display.densityMode = DensityMode::Grid;
  map.display.gridSampling = session_.settings.look.sampling;
  map.display.colourScheme = session_.settings.look.colours;
  if (kind != RepaintKind::Rotation) {
    // The read-out is taken at the cross, whose place the caller may just have changed.
    const QPoint cross = sectionView->CrossPoint();
    readout->setText(ReadoutAt(map, cross.x(), cross.y()));
  }
  Overlays overlays;
  overlays.atoms = atomsOverlayAction->isChecked();
  overlays.cell = cellOverlayAction->isChecked();
  overlays.density =
      gridMapOverlayAction->isChecked() || map.display.densityMode == DensityMode::Fourier;
  overlays.negative = negativeOverlayAction->isChecked();
  // Kept so that a Fourier section cancelled at its start can put the old status line back.
  const QString statusBefore = statusText();
  if (map.display.densityMode == DensityMode::Fourier)
    setStatusText(QStringLiteral(" FOURIER CALCULATION..."));
  // A false from sumFourierSection means the sum was cancelled.
  if (overlays.density && map.display.densityMode == DensityMode::Fourier && !sumFourierSection()) {
    if (fourier) {
      // Cancelled before anything changed: the picture stays as it was.
      map.display.densityMode = modeBeforeFourier_;
      setStatusText(statusBefore);
      return;
    }
    // Cancelled after a move: the moved section from the grid map instead.
    map.display.densityMode = map.grid.calculated ? DensityMode::Grid : DensityMode::None;
    overlays.density = gridMapOverlayAction->isChecked();
  }
  // The picture takes the display size, which followViewSize keeps equal to the section area.
  sectionView->SetPictureSize(QSize(map.display.imageWidth, map.display.imageHeight));
  QImage& picture = sectionView->Picture();
  lastDrawFlags_ = DrawFlagsFor(overlays);
  // What the figure could not draw stays in the status line after the map's figures.
  QString figureProblem;
  // figure.Any() is true when contours, a legend or no shading are asked for; then the export
  // drawing is used, and any problem it reports is appended to the status line.
  if (session_.settings.look.figure.Any()) {
    // Contours, legend or no shading: the figure, drawn as it is exported.
    const Status drawn = DrawSectionPicture(map, atoms(), lastDrawFlags_, picture,
                                            session_.settings.look.figure, map.grid.statistics);
    if (!drawn) figureProblem = QStringLiteral("   ") + QString::fromStdString(drawn.reason());
  } else {
    DrawSectionView(map, atoms(), lastDrawFlags_, picture,
                    picture.rect());
  }
  map.fourierSamples.clear();  // they belong to this frame only
  if (poreAnalysis_) poreAnalysis_->paintOver(picture);
  // Peak marks are drawn over everything else, in the order the open peak list gives them.
  if (tools) {
    // The maxima of the open peak list, labelled as listed.
    const std::vector<AtomMark> marks = AtomOverlay(map, tools->PeakSites());
    if (!marks.empty()) {
      QPainter painter(&picture);
      painter.setRenderHint(QPainter::Antialiasing);
      PaintPeakMarks(painter, map, marks, 1.0);
    }
  }
  // The cross is put back on the new picture before it is shown.
  toggleCross();
  sectionView->ShowPicture();
  // Without a grid map, a repaint that is neither Fourier nor kept Fourier leaves the density mode
  // at None.
  if (!map.grid.calculated && !fourier && !keepFourier)
    map.display.densityMode = DensityMode::None;
  setStatusText(QString::fromStdString(StatusLine(map.crystal, map.grid, LocaleSeparator(),
                                                  map.reflections.count(),
                                                  session_.uniqueReflections, session_.figures)) +
                figureProblem);
  updateTitle();  // an edit repaints: the unsaved mark follows
}

// Gathers what an export or a print needs: pointers to the session's model and atoms, copies of
// the look and of the draw flags of the last repaint, the picture's size, the grid statistics, and
// the peak and pore marks currently shown.
SectionSnapshot MainWindow::sectionSnapshot() {
  SectionSnapshot snapshot;
  snapshot.model = &model();
  snapshot.atoms = &atoms();
  snapshot.flags = lastDrawFlags_;
  snapshot.look = session_.settings.look;
  snapshot.size = sectionView->Picture().size();
  snapshot.stats = model().grid.statistics;
  if (tools) snapshot.peakMarks = AtomOverlay(model(), tools->PeakSites());
  if (poreAnalysis_) snapshot.pores = poreAnalysis_->shownOnSection();
  return snapshot;
}

// The cross is toggled off the picture for the copy and toggled back on after it.
void MainWindow::copyMapToClipboard() {
  toggleCross();
  QGuiApplication::clipboard()->setImage(sectionView->Picture().copy());
  toggleCross();
}

// Applies the options without a repaint, shows the view and activates both layouts so the section
// area has its real size, builds the frame for that size, then places the cross at the centre
// PrepareSectionView returns, repaints, and enables navigation, Save Atoms and Map to Clipboard.
// frameSize_ is set here, which lets followViewSize keep the centre on later resizes.
void MainWindow::prepareSectionView() {
  optionsDialog->applyImageSize();
  optionsDialog->applyAll(ViewOptionsDialog::Repaint::No);
  // The picture takes the place the window gives the section.
  sectionView->show();
  if (QLayout* outer = layout()) outer->activate();
  if (QLayout* inner = centralWidget()->layout()) inner->activate();
  const QSize area = sectionArea_->size().expandedTo(QSize(1, 1));
  WindowOptions options = session_.settings.options;
  options.imageWidth = area.width();
  options.imageHeight = area.height();
  const PicturePoint centre =
      PrepareSectionView(model(), options, session_.settings.look.sampling);
  frameSize_ = area;
  // The molecule plane needs at least three atoms; with fewer the frame from PrepareSectionView
  // stays.
  if (session_.settings.look.moleculePlaneFirst && atoms().count() >= 3) {
    // The plane of the molecule, centred on it; a structure without one (no
    // three bonded atoms off a line) keeps the plane through the cell centre.
    PlaneRequest molecule;
    molecule.molecule = true;
    if (ApplyPlaneRequest(molecule, model(), atoms())) UpdateFrame(model());
  }
  sectionView->SetCrossPoint({centre.x, centre.y});
  repaintSection(RepaintKind::Plain);
  navigationPanel->setEnabled(true);
  saveAtomsAction->setEnabled(true);
  copyMapAction->setEnabled(true);
}

// Flips the overlay's check mark and repaints; the View menu's handler has undone the menu's own
// flip first.
void MainWindow::toggleOverlay(Overlay overlay) {
  QAction* item = overlayAction(overlay);
  item->setChecked(!item->isChecked());
  repaintSection(RepaintKind::Plain);
}

// ---------------------------------------------------------------- menus, help, closing

void MainWindow::updateFileMenu() {
  // Called when the File menu opens and by the event filter before a File shortcut; each item
  // follows the model as it is now.
  saveGridMapAction->setEnabled(model().grid.calculated);
  saveMapAsAction->setEnabled(model().grid.HoldsMap());
  exportImageMenu->setEnabled(sectionView->isVisible());
  printAction_->setEnabled(sectionView->isVisible());
  const bool haveAtoms = atoms().count() > 0;
  saveAtomsAction->setEnabled(haveAtoms);
  saveCifAction->setEnabled(haveAtoms);
  saveCifAsAction->setEnabled(haveAtoms);
}

void MainWindow::updateEditMenu() {
  const AtomEditHistory& history = session_.history;
  undoAction->setEnabled(history.CanUndo());
  redoAction->setEnabled(history.CanRedo());
  // With a step to undo the item reads "Undo" followed by the history's text for that step;
  // otherwise it is plain "Undo". Redo works the same way.
  undoAction->setText(history.CanUndo()
                          ? QStringLiteral("Undo %1").arg(QString::fromStdString(history.UndoText()))
                          : QStringLiteral("Undo"));
  redoAction->setText(history.CanRedo()
                          ? QStringLiteral("Redo %1").arg(QString::fromStdString(history.RedoText()))
                          : QStringLiteral("Redo"));
}

void MainWindow::undoAtomEdit(bool undo) {
  // Does nothing when the history has no step in that direction.
  const bool done = undo ? session_.history.Undo(atoms()) : session_.history.Redo(atoms());
  if (!done) return;
  // The panel's atom may have moved in the list or gone.
  atomPanel->showPoint(model().frame.cursorPoint);
  // Atoms brought back by an undo or redo are shown again.
  if (atoms().count() > 0) showOverlay(Overlay::Atoms);
  repaintSection(RepaintKind::Plain);
  updateEditMenu();
}

void MainWindow::updateCalculateMenu() {
  // A grid map can come from usable reflections or from the atoms alone.
  gridMapAction->setEnabled(model().reflections.HasUsableReflections() || atoms().count() > 0);
  // The pore-size calculation samples a grid map or the atoms' hard spheres.
  poreSizeAction->setEnabled(model().grid.calculated || atoms().count() > 0);
}

void MainWindow::updateViewMenu() {
  // Without atoms the Atoms toggle is unchecked and disabled; without a grid map the two density
  // toggles are as well. Unit Cell and Map Options are always usable, and Fit Molecule needs a
  // section and at least three atoms.
  if (atoms().count() > 0) {
    atomsOverlayAction->setEnabled(true);
  } else {
    atomsOverlayAction->setChecked(false);
    atomsOverlayAction->setEnabled(false);
  }
  const bool haveGrid = model().grid.calculated;
  for (QAction* toggle : {negativeOverlayAction, gridMapOverlayAction}) {
    if (!haveGrid) toggle->setChecked(false);
    toggle->setEnabled(haveGrid);
  }
  cellOverlayAction->setEnabled(true);
  viewOptionsAction->setEnabled(true);
  fitCellAction->setEnabled(sectionShown());
  fitMoleculeAction->setEnabled(sectionShown() && atoms().count() >= 3);
}

void MainWindow::showHelp() { ShowHelpPage(*this); }

void MainWindow::showViewOptions() { optionsDialog->showDialog(); }

void MainWindow::showGridMapPanel() { gridMapPanel->showPanel(); }

void MainWindow::showPoreSizePanel() { poreSizePanel->showPanel(); }

// Asks only when the atom list is unsaved and not empty; the action word fills the question, for
// example "Atoms are not saved. Exit anyway?". Any other case goes ahead without asking.
bool MainWindow::mayDiscardAtoms(const QString& action) {
  const AtomList& list = atoms();
  if (!list.unsaved || list.count() <= 0) return true;
  return AskYesNo(QStringLiteral("Atoms are not saved. %1 anyway?").arg(action));
}

bool MainWindow::confirmClose() { return mayDiscardAtoms(QStringLiteral("Exit")); }

// The settings are kept only when the close goes ahead; a refused close keeps the window open and
// writes nothing.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (confirmClose()) {
    keepSettings();
    event->accept();
  } else {
    event->ignore();
  }
}

// Without a settings store the defaults stay. restoreState would reopen the docks that were open
// at exit, so they are hidden again and the navigation bar is shown.
void MainWindow::restoreSettings() {
  const std::unique_ptr<QSettings> store = OpenSettingsStore();
  if (!store) return;
  if (ReadSettings(*store, session_.settings)) optionsDialog->showSettings();
  const QByteArray geometry = store->value(QStringLiteral("window/geometry")).toByteArray();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  // Where the docks and the tool bar were; every panel opens when asked for.
  const QByteArray state = store->value(QStringLiteral("window/state")).toByteArray();
  if (!state.isEmpty() && restoreState(state)) {
    for (QDockWidget* dock : findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) dock->hide();
    navigationPanel->show();
  }
  updateRecentMenu();
}

// Writes the options, the recent files, the window's geometry and the dock layout; sync writes
// them to storage at once.
void MainWindow::keepSettings() {
  const std::unique_ptr<QSettings> store = OpenSettingsStore();
  if (!store) return;
  WriteSettings(*store, session_.settings);
  store->setValue(QStringLiteral("window/geometry"), saveGeometry());
  store->setValue(QStringLiteral("window/state"), saveState());
  store->sync();
}

void MainWindow::updateRecentMenu() {
  // The old entries and their connections go with clear, so each entry is connected afresh.
  recentMenu_->clear();
  for (const std::string& path : session_.settings.recentFiles) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    connect(recentMenu_->addAction(name), &QAction::triggered, this, [this, name] {
      // A successful open from the list ignores the next release, so a release that reaches the
      // section after the menu closes does not move it.
      if (mayDiscardAtoms(QStringLiteral("Open another file")) && openFile(name))
        mouseState = MouseState::IgnoreNextRelease;
    });
  }
  recentMenu_->setEnabled(!session_.settings.recentFiles.empty());
}

// ---------------------------------------------------------------- mouse

void MainWindow::pressOnSection(Qt::MouseButton button, int x, int y) {
  activateWindow();
  setFocus();
  if (mouseState != MouseState::DoubleClickPending) mouseState = MouseState::Normal;
  if (button != Qt::LeftButton) return;
  MapModel& map = model();
  toggleCross();
  sectionView->ShowPicture();
  sectionView->SetCrossPoint({x, y});
  readout->setText(ReadoutAt(map, x, y));
  map.frame.anchorX = static_cast<float>(x);
  map.frame.anchorY = static_cast<float>(y);
  const int hit = PickAtom(map, atoms());
  // Any pick outside the atom list shows the point instead of an atom.
  if (hit >= 0 && hit < atoms().count())
    atomPanel->showAtom(hit);
  else
    atomPanel->showPoint(map.frame.cursorPoint);
}

// One release is swallowed after a dialog, a file open or a cancelled choice. Right-button
// releases are ignored. A release after a double-click opens the atom panel. A release away from
// the press pixel makes the release pixel the anchor, repaints, and redraws the cross there.
void MainWindow::releaseOnSection(Qt::MouseButton button, int x, int y) {
  if (mouseState == MouseState::IgnoreNextRelease) {
    mouseState = MouseState::Normal;
    return;
  }
  if (button == Qt::RightButton) return;
  MapModel& map = model();
  ToggleCursorCross(sectionView->Picture(), x, y);
  sectionView->ShowPicture();
  if (mouseState == MouseState::DoubleClickPending) {
    mouseState = MouseState::Normal;
    atomPanel->open();
  } else if (static_cast<float>(x) != map.frame.anchorX ||
             static_cast<float>(y) != map.frame.anchorY) {
    map.frame.anchorX = static_cast<float>(x);
    map.frame.anchorY = static_cast<float>(y);
    repaintSection(RepaintKind::Plain);
    toggleCross();
    sectionView->SetCrossPoint({x, y});
    ToggleCursorCross(sectionView->Picture(), x, y);
    sectionView->ShowPicture();
  }
}

// Only marks the state; the release that follows opens the atom panel.
void MainWindow::doubleClickOnSection() { mouseState = MouseState::DoubleClickPending; }

// ---------------------------------------------------------------- navigation

void MainWindow::rotateView(Rotation rotation) {
  MapModel& map = model();
  const float angle = map.display.rotationAngle;
  switch (rotation) {
    case Rotation::TiltUp:
      RotateFrame(map, 1, 2, angle);
      break;
    case Rotation::TiltDown:
      RotateFrame(map, 1, 2, -angle);
      break;
    case Rotation::TurnLeft:
      RotateFrame(map, 0, 2, angle);
      break;
    case Rotation::TurnRight:
      RotateFrame(map, 0, 2, -angle);
      break;
    case Rotation::TurnCounterClockwise:
      RotateFrame(map, 0, 1, angle);
      break;
    case Rotation::TurnClockwise:
      RotateFrame(map, 0, 1, -angle);
      break;
  }
  // A rotation keeps the read-out of its centre.
  repaintSection(RepaintKind::Rotation);
}

void MainWindow::shiftPlane(PlaneShift shift) {
  MapModel& map = model();
  // The step is converted to pixels. Example: a step of 0.5 with 0.05 Å per pixel moves the
  // section offset by 10 per press, towards the viewer for Nearer.
  const float step = map.display.sectionStep / map.frame.angstromPerPixel;
  map.frame.sectionOffset += shift == PlaneShift::Nearer ? step : -step;
  repaintSection(RepaintKind::Plain);
}

void MainWindow::resetView() {
  ResetFrame(model());
  // The cross returns to the middle of the picture.
  sectionView->SetCrossPoint({model().display.imageWidth / 2, model().display.imageHeight / 2});
  repaintSection(RepaintKind::Plain);
}

void MainWindow::zoomAboutPixel(double notches, int x, int y) {
  if (!sectionShown()) return;
  // A notch zooms by a quarter; the point under the pointer stays put.
  const float factor = static_cast<float>(std::pow(1.25, notches));
  if (!ZoomAbout(model(), factor, x, y)) return;
  sectionView->SetCrossPoint({x, y});
  repaintSection(RepaintKind::Plain);
}

void MainWindow::zoomToBox(QRect box) {
  if (!sectionShown()) return;
  // The box's corners are passed as QRect gives them; right and bottom are inclusive pixels.
  if (!ZoomToBox(model(), box.left(), box.top(), box.right(), box.bottom())) return;
  centreCursor();
}

void MainWindow::fitCell() {
  if (!sectionShown() || !FitCell(model())) return;
  centreCursor();
}

void MainWindow::fitMolecule() {
  if (!sectionShown()) return;
  // Without a molecule plane, the reason is shown on the status line and the view stays.
  const auto molecule = MoleculePlane(LatticeOf(model()), SymOpsOf(model()), atoms());
  if (!molecule) {
    setStatusText(QStringLiteral(" Fit molecule: ") + QString::fromStdString(molecule.reason()));
    return;
  }
  if (FitPoints(model(), molecule->atoms)) centreCursor();
}

void MainWindow::toggleCross() {
  // Toggles the cross at its current place on the picture, without showing the picture.
  const QPoint cross = sectionView->CrossPoint();
  ToggleCursorCross(sectionView->Picture(), cross.x(), cross.y());
}

void MainWindow::centreCursor() {
  sectionView->SetCrossPoint({model().display.imageWidth / 2, model().display.imageHeight / 2});
  repaintSection(RepaintKind::Plain);
}

// Ignored while the button is off, which also covers the Space key. The density mode before the
// sum is kept so a cancelled sum can restore it.
void MainWindow::showFourierSection() {
  if (!fourierButton->isEnabled()) return;
  modeBeforeFourier_ = model().display.densityMode;
  model().display.densityMode = DensityMode::Fourier;
  repaintSection(RepaintKind::FourierSection);
}

// While summing, repaintSection only records requests. A sum that finishes while a repaint was
// asked for, such as a turn made while summing, is summed again for the new frame; a cancelled sum
// ends the loop and returns false.
bool MainWindow::sumFourierSection() {
  summingFourier_ = true;
  bool finished = true;
  do {
    repaintWanted_ = false;
    finished = SumFourierSectionInBackground(this, model());
  } while (finished && repaintWanted_);
  summingFourier_ = false;
  return finished;
}

// Keys act only while a structure is shown.
void MainWindow::sectionKey(int key, bool keypad) {
  if (!navigationPanel->isEnabled()) return;
  // Keys typed into an edit (of any panel) belong to it.
  if (qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr) return;
  // Digits 1 to 9 on the main keyboard set the rotation angle to the digit, so Key_5 sets 5;
  // keypad digits never set the angle.
  if (!keypad && key >= Qt::Key_1 && key <= Qt::Key_9) {
    optionsDialog->setRotationAngle(key - Qt::Key_0);
    return;
  }
  switch (key) {
    case Qt::Key_Space:
      showFourierSection();
      break;
    case Qt::Key_P:
      tools->ShowPlaneDialog();
      break;
    case Qt::Key_PageUp:
      shiftPlane(PlaneShift::Nearer);
      break;
    case Qt::Key_PageDown:
      shiftPlane(PlaneShift::Farther);
      break;
    case Qt::Key_End:
      rotateView(Rotation::TurnClockwise);
      break;
    case Qt::Key_Home:
      resetView();
      break;
    case Qt::Key_Insert:
      rotateView(Rotation::TurnCounterClockwise);
      break;
    case Qt::Key_Left:
      rotateView(Rotation::TurnLeft);
      break;
    case Qt::Key_Up:
      rotateView(Rotation::TiltUp);
      break;
    case Qt::Key_Right:
      rotateView(Rotation::TurnRight);
      break;
    case Qt::Key_Down:
      rotateView(Rotation::TiltDown);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- CIF opening and data choice

void MainWindow::chooseCifFile() {
  // Another file replaces the atom list, as closing the window would.
  if (!mayDiscardAtoms(QStringLiteral("Open another file"))) {
    mouseState = MouseState::IgnoreNextRelease;
    return;
  }
  FileDialogRequest request;
  request.defaultExtension = QStringLiteral("CIF");
  request.fileName = QStringLiteral("*.cif");
  request.filter = QStringLiteral(
      "Structures and reflections (*.cif *.fcf *.res *.ins *.hkl *.CIF *.FCF *.RES *.INS *.HKL);;"
      "CIF (*.cif *.CIF);;FCF (*.fcf *.FCF);;SHELX structure (*.res *.ins *.RES *.INS);;"
      "SHELX reflections (*.hkl *.HKL);;All files (*)");
  if (!session_.settings.lastFile.empty()) {
    request.directory =
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(session_.settings.lastFile)))
            .absolutePath();
  }
  const QString name = RunFileDialog(this, request);
  if (name.isEmpty()) {
    mouseState = MouseState::IgnoreNextRelease;
    return;
  }
  if (!openFile(name)) return;
  mouseState = MouseState::IgnoreNextRelease;
}

// Picks the reader by suffix: .hkl reflections go into the structure shown, SHELX instructions are
// read by LoadStructure, and every other file goes to openCif. Returns true when something was
// loaded or a CIF was read and its choice offered; false after any refusal, with a message.
bool MainWindow::openFile(const QString& fileName) {
  const std::string path = QFile::encodeName(fileName).toStdString();
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("hkl")) {
    if (!sectionShown()) {
      ShowMessage(QStringLiteral("Zelka: %1 holds reflections only: open a structure first ")
                      .arg(QFileInfo(fileName).fileName()));
      return false;
    }
    // The name of the structure file is passed to the reflection check for its messages.
    const QString structure = QFileInfo(DocumentPath()).fileName();
    if (!tools->LoadReflectionsFrom(fileName, structure, loadReport_.warnings)) return false;
    tellLoadWarnings();
    repaintSection(RepaintKind::Plain);
    showGridMapPanel();
    return true;
  }
  if (!IsShelxInstructionsPath(path)) return openCif(fileName);
  // Any CIF choice still open is ended first, before reading.
  endDataChoice();
  // Read beside the session: a refused file leaves the structure shown as it is.
  MapModel read;
  AtomList readAtoms;
  LoadReport report;
  StructureFiles files;
  files.structure = path;
  if (Status loaded = LoadStructure(files, read, readAtoms, &report); !loaded) {
    ShowMessage(ReadErrorText + QFile::decodeName(QByteArray::fromStdString(loaded.reason())));
    return false;
  }
  // Unlike openCif, the file goes into the recent list only once it has been read.
  session_.settings.NoteOpened(QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).toStdString());
  updateRecentMenu();
  // Everything tied to the old structure goes: its block name, peaks and pore sizes, the
  // saved-file name, the map and the figures. The edit history restarts from the new atoms.
  SetDocumentPath(QFileInfo(fileName).absoluteFilePath());
  documentBlock_.clear();
  tools->ForgetStructure();
  saveCommands_->forgetSavedFile();
  session_.model = std::move(read);
  session_.atoms = std::move(readAtoms);
  session_.history.Reset(session_.atoms);
  session_.map.reset();
  session_.figures = {};
  session_.uniqueReflections =
      CountUniqueReflections(session_.model.crystal, session_.model.reflections);
  loadReport_ = std::move(report);
  // A SHELX file has no block, so an empty block name and block 0 are passed.
  CompleteRefinementData(session_, path, {}, 0, loadReport_.warnings);
  tellLoadWarnings();
  // The Atoms overlay starts checked only when the file brought atoms.
  atomsOverlayAction->setChecked(atoms().count() > 0);
  navigationPanel->show();
  prepareSectionView();
  // The refinement's files go on to its residual density in one step.
  if (residualStep_->hasRefinementData())
    RunHandler([this] { residualStep_->run(); });
  else if (model().reflections.HasUsableReflections())
    showGridMapPanel();
  updateTitle();
  return true;
}

void MainWindow::endDataChoice() {
  // Discards the reader and hides both choice panels.
  DiscardReader(reader_);
  blockChooserDock->hide();
  dataChoiceDock->hide();
}

// The reflection partner is the given file, or the one FindReflectionPartner finds beside the CIF;
// that may be empty. A single block is read at once, while more than one is offered in the block
// chooser. True means the file was read, even though the user may still cancel the choice. The
// file goes into the recent list before it is read.
bool MainWindow::openCif(const QString& fileName, const QString& reflections) {
  // A choice still open belongs to the reader that this one replaces.
  endDataChoice();
  session_.settings.NoteOpened(QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).toStdString());
  updateRecentMenu();
  partnerFile_ = !reflections.isEmpty()
                     ? reflections
                     : QFile::decodeName(QByteArray::fromStdString(
                           FindReflectionPartner(QFile::encodeName(fileName).toStdString())));
  auto loaded = ReadCifFile(QFile::encodeName(fileName).toStdString());
  if (!loaded) {
    ShowMessage(ReadErrorText + QFile::decodeName(QByteArray::fromStdString(loaded.reason())));
    return false;
  }
  // The reader lives on in reader_ until the choice is loaded or cancelled; every end of the
  // choice discards it.
  reader_ = std::make_unique<CifReader>(std::move(*loaded));
  openedFile_ = QFileInfo(fileName).absoluteFilePath();
  if (reader_->blockCount == 1) {
    reader_->currentBlock = 0;
    readChosenBlock();
    return true;
  }
  QStringList blocks;
  for (int i = 0; i < reader_->blockCount; ++i)
    blocks << QString::fromStdString(reader_->BlockListEntry(i));
  blockChooser->offer(blocks);
  showPanel(blockChooserDock);
  blockChooser->blockList->setFocus();
  return true;
}

void MainWindow::cancelBlockChoice() {
  DiscardReader(reader_);
  blockChooserDock->hide();
  mouseState = MouseState::IgnoreNextRelease;
}

void MainWindow::acceptBlockChoice() {
  // A panel that outlived its reader does nothing.
  if (!reader_) return;  // the panel outlived its reader
  reader_->currentBlock = blockChooser->chosenBlock();
  readChosenBlock();
}

// A block that cannot be read discards the reader. A readable block with any data group offers the
// data choice with its partner and summary. A block with none is refused as "Insufficient Data!".
void MainWindow::readChosenBlock() {
  blockChooserDock->hide();
  if (Status read = reader_->ReadBlock(); !read) {
    ShowMessage(QStringLiteral("Zelka: Error Reading CIF! ") +
                QFile::decodeName(QByteArray::fromStdString(read.reason())));
    DiscardReader(reader_);
    mouseState = MouseState::IgnoreNextRelease;
    return;
  }
  const DataGroups available = GroupsIn(*reader_);
  if (available.any()) {
    dataChoice->offer(available);
    dataChoice->offerPartner(partnerFile_);
    summariseOfferedBlock();
    showPanel(dataChoiceDock);
    dataChoice->loadButton->setFocus();
    return;
  }
  ShowMessage(QStringLiteral("Insufficient Data! "));
  DiscardReader(reader_);
  blockChooserDock->hide();
  mouseState = MouseState::IgnoreNextRelease;
}

// Shows an empty summary when there is no reader or the summary cannot be made.
void MainWindow::summariseOfferedBlock() {
  QStringList lines;
  // The figures of a block whose own or partner's reflections cannot be read
  // are left out: Load says why.
  if (reader_) {
    const Result<RefinementSummary> summary =
        SummariseBlock(*reader_, QFile::encodeName(openedFile_).toStdString(),
                       QFile::encodeName(dataChoice->chosenPartner()).toStdString());
    if (summary)
      for (const std::string& line : SummaryLines(*summary)) lines << QString::fromStdString(line);
  }
  dataChoice->showSummary(lines);
}

// A chosen lattice starts a new structure: its peaks, pore sizes and saved-file name go before the
// groups are loaded. Duplicates are taken from this load only when atoms were chosen; warnings are
// added to those already gathered.
void MainWindow::loadData(const CifReader& reader, const DataGroups& chosen) {
  // Peaks and pore sizes belong to the structure they were found in.
  if (chosen.lattice && tools) tools->ForgetStructure();
  if (chosen.lattice) saveCommands_->forgetSavedFile();
  LoadReport report = LoadChosenGroups(session_, reader, chosen);
  if (chosen.atoms) loadReport_.duplicates = std::move(report.duplicates);
  loadReport_.warnings.insert(loadReport_.warnings.end(), report.warnings.begin(),
                              report.warnings.end());
}

// Loads the chosen groups of the block, then the partner's reflections, tells the warnings, closes
// the choice, shows the section when a lattice came, and goes on to the residual density or the
// grid map panel. Without a reader it acts as Cancel.
void MainWindow::acceptDataChoice() {
  if (!reader_) return cancelDataChoice();
  const DataGroups chosen = dataChoice->chosen();
  // The file name of the last file noted as opened, which openCif noted before reading.
  const QString fileName =
      QFileInfo(QFile::decodeName(QByteArray::fromStdString(session_.settings.lastFile))).fileName();
  // Reflections into a structure loaded before: say when they state another crystal.
  if (chosen.reflections && !chosen.lattice && model().crystal.cellIsValid() &&
      navigationPanel->isEnabled()) {
    // The check runs only for reflections loaded without a lattice into a structure that is shown
    // and has a valid cell.
    const QString warning =
        tools->CheckAgainstModel(*reader_, fileName, QStringLiteral("the structure shown"));
    if (!warning.isEmpty()) ShowMessage(QStringLiteral("Zelka: ") + warning);
  }
  loadData(*reader_, chosen);
  // What a published CIF embeds of its refinement comes with its structure.
  if (chosen.lattice)
    CompleteRefinementData(session_, QFile::encodeName(openedFile_).toStdString(),
                           reader_->BlockName(reader_->currentBlock), reader_->currentBlock,
                           loadReport_.warnings);
  if (chosen.lattice) {
    SetDocumentPath(openedFile_);
    documentBlock_ = QString::fromStdString(reader_->BlockName(reader_->currentBlock));
  }
  const QString partner = dataChoice->chosenPartner();
  // The partner's reflections load only when a partner file is chosen.
  const bool partnerLoaded =
      !partner.isEmpty() && tools->LoadReflectionsFrom(partner, fileName, loadReport_.warnings);
  tellLoadWarnings();
  // A load without atoms keeps the atoms the model still holds shown.
  if (chosen.atoms) {
    atomsOverlayAction->setChecked(true);
  } else if (atoms().count() == 0) {
    atomsOverlayAction->setChecked(false);
  }
  navigationPanel->show();
  // The reader goes and the panel closes before the view is prepared, so
  // that an error there leaves no choice half open.
  DiscardReader(reader_);
  dataChoiceDock->hide();
  mouseState = MouseState::IgnoreNextRelease;
  if (chosen.lattice) prepareSectionView();
  // With a lattice and refinement data the residual density step runs; otherwise any reflections
  // loaded from the block or its partner open the grid map panel.
  if (chosen.lattice && residualStep_->hasRefinementData())
    RunHandler([this] { residualStep_->run(); });
  else if (chosen.reflections || partnerLoaded)
    showGridMapPanel();
  updateTitle();
}

// Example: "/d/x.cif" with block "b1" and unsaved atoms gives "*x.cif (b1) - Zelka"; with no
// document, or no section shown, the title is "Zelka".
void MainWindow::updateTitle() {
  const QString document = DocumentPath();
  if (document.isEmpty() || !sectionShown()) {
    setWindowTitle(QStringLiteral("Zelka"));
    return;
  }
  QString title = QFileInfo(document).fileName();
  if (!documentBlock_.isEmpty()) title += QStringLiteral(" (%1)").arg(documentBlock_);
  if (atoms().unsaved) title.prepend(QLatin1Char('*'));
  setWindowTitle(title + QStringLiteral(" - Zelka"));
}

void MainWindow::tellLoadWarnings() {
  // Takes the report and leaves an empty one behind, so each warning is told once. A report
  // without warnings shows nothing, duplicates included.
  LoadReport report = std::exchange(loadReport_, {});
  if (report.warnings.empty()) return;
  constexpr std::size_t Shown = 30;
  QString text = QStringLiteral("Zelka: what the reader repaired or assumed:");
  for (std::size_t i = 0; i < report.warnings.size() && i < Shown; ++i)
    text += QStringLiteral("\n") + QFile::decodeName(QByteArray::fromStdString(report.warnings[i]));
  // At most 30 warnings are listed; for example 45 warnings show 30 lines and then "... and 15
  // more".
  if (report.warnings.size() > Shown)
    text += QStringLiteral("\n... and %1 more").arg(report.warnings.size() - Shown);
  if (report.duplicates.empty()) {
    ShowMessage(text);
    return;
  }
  text += QStringLiteral("\n\nMerge the %1 atoms listed twice into the atoms listed first?")
              .arg(report.duplicates.size());
  // The figures are cleared only when the merge changed at least one atom.
  if (AskYesNo(text) && MergeReportedDuplicates(atoms(), report) > 0) session_.figures = {};
}

void MainWindow::cancelDataChoice() {
  DiscardReader(reader_);
  dataChoiceDock->hide();
  mouseState = MouseState::IgnoreNextRelease;
}

// ---------------------------------------------------------------- events

bool MainWindow::isOwnKeyTarget(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  QWidget* window = widget->window();
  if (window == this) return true;
  // The floating panels are windows of their own but belong to this one.
  auto* dock = qobject_cast<QDockWidget*>(window);
  return dock && dock->parentWidget() == this && window != static_cast<QWidget*>(optionsDialog);
}

// Installed on the application, the filter sees each event at each object it reaches, including a
// key event passed on to the parents of the control that left it unused. lastKeyEvent_ and
// lastKeyTarget_ hold the press already handled, so it acts only once. It always returns false, so
// every key still reaches its widget.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // A key release or a change of focus clears the guard, so the next press is handled afresh.
  if (type == QEvent::KeyRelease) {
    lastKeyEvent_ = nullptr;
    return false;
  }
  if (type == QEvent::FocusIn) lastKeyEvent_ = nullptr;
  if (type == QEvent::ShortcutOverride && isOwnKeyTarget(watched)) {
    // A menu shortcut finds its item enabled as if its menu had been opened.
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    const std::pair<QMenu*, void (MainWindow::*)()> menus[] = {
        {fileMenu, &MainWindow::updateFileMenu},
        {editMenu, &MainWindow::updateEditMenu},
        {calculateMenu, &MainWindow::updateCalculateMenu}};
    for (const auto& [menu, update] : menus) {
      for (const QAction* item : menu->actions()) {
        // Example: Ctrl+S runs updateFileMenu, enabling Save CIF when there are atoms, before the
        // shortcut is looked up.
        if (!item->shortcut().isEmpty() && item->shortcut() == pressed) (this->*update)();
      }
    }
    return false;
  }
  if (type == QEvent::KeyPress && isOwnKeyTarget(watched)) {
    // A key left unused by a control travels on to its parents: act on it
    // once, where it arrived first.
    if (event == lastKeyEvent_ && IsStrictAncestor(watched, lastKeyTarget_)) return false;
    lastKeyEvent_ = event;
    lastKeyTarget_ = watched;
    // In a text field keys edit the text: the view takes none of them, not
    // even those the field leaves to its parents (arrows, PgUp, PgDn).
    if (qobject_cast<QLineEdit*>(watched) != nullptr) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Esc cancels the choice panels, as their Cancel buttons do.
    const auto* target = static_cast<QWidget*>(watched);
    if (key->key() == Qt::Key_Escape && blockChooserDock->isAncestorOf(target)) {
      blockChooser->cancelButton->click();
      return false;
    }
    if (key->key() == Qt::Key_Escape && dataChoiceDock->isAncestorOf(target)) {
      dataChoice->cancelButton->click();
      return false;
    }
    // Keys from the keypad are passed with their keypad flag, so sectionKey can tell keypad digits
    // from the main keyboard's.
    RunHandler([&] { sectionKey(key->key(), key->modifiers().testFlag(Qt::KeypadModifier)); });
    // A dialog the key opened took the focus and let the guard go: the event
    // still travels on to the parents and must not act there again.
    lastKeyEvent_ = event;
    lastKeyTarget_ = watched;
    return false;
  }
  // Other events go to QMainWindow's own filter.
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- dropped files

QStringList MainWindow::droppedFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  static const QStringList readable = {QStringLiteral("cif"), QStringLiteral("fcf"),
                                       QStringLiteral("res"), QStringLiteral("ins"),
                                       QStringLiteral("hkl")};
  for (const QUrl& url : data->urls()) {
    const QString path = url.toLocalFile();
    if (!path.isEmpty() && readable.contains(QFileInfo(path).suffix().toLower())) files << path;
  }
  return files;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // A drag without a readable file is not accepted, so the drop is refused.
  if (!droppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QStringList files = droppedFiles(event->mimeData());
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  RunHandler([this, files] { openDropped(files); });
}

// Example: dropping ["x.fcf", "x.cif"] opens x.cif with x.fcf as its partner. Any other drop opens
// only its first file, after asking about unsaved atoms unless that file is .hkl reflections,
// which go into the structure shown.
void MainWindow::openDropped(const QStringList& files) {
  // A structure with its reflections dropped together opens in one step.
  const auto isCif = [](const QString& f) { return QFileInfo(f).suffix().toLower() == "cif"; };
  const auto isFcf = [](const QString& f) { return QFileInfo(f).suffix().toLower() == "fcf"; };
  if (files.size() == 2 && (isCif(files[0]) || isCif(files[1])) &&
      (isFcf(files[0]) || isFcf(files[1]))) {
    const QString structure = isCif(files[0]) ? files[0] : files[1];
    if (mayDiscardAtoms(QStringLiteral("Open another file")))
      openCif(structure, structure == files[0] ? files[1] : files[0]);
    return;
  }
  // Reflections alone go into the structure shown; anything else replaces it.
  const QString suffix = QFileInfo(files.front()).suffix().toLower();
  if (suffix != QLatin1String("hkl") && !mayDiscardAtoms(QStringLiteral("Open another file")))
    return;
  openFile(files.front());
}

}  // namespace zelka
