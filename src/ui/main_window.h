/// @file
/// @brief TForm1, the main window: section image, read-out line, navigation
/// panel, menus, floating panels, status line, and the program-wide state
/// (the one MapModel, AtomList and CifReader).
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

#include "model/atom_list.h"
#include "model/map_model.h"

class QAction;
class QCheckBox;
class QDockWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolButton;
class QWidget;
namespace zelka {

class SectionImage;
class SectionTools;
class TForm2;
struct CifReader;

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  /// Builds the window; when `arguments` (the command line without the
  /// program name) is not empty, its first entry is opened as a CIF.
  explicit TForm1(const QStringList& arguments = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  // ---- Program-wide state. A lattice load replaces the model and an atom
  // load the atom list: read these anew, never keep their addresses.
  MapModel& Model() { return *mapModel; }
  AtomList& Atoms() { return *atomList; }
  std::unique_ptr<MapModel> mapModel;
  std::unique_ptr<AtomList> atomList;
  /// The reader held from the reading of a file until the data choice ends.
  std::unique_ptr<CifReader> cifReader;

  /// The options dialog; created after the main window (null until then).
  TForm2* Form2 = nullptr;

  // ---- Window state.
  int CursorX = 250;  ///< pixel of the cursor cross in Image1
  int CursorY = 250;
  int MouseMode = 0;  ///< 0 normal, 2 double-click pending, -1 ignore the next release

  // ---- Components.
  QFrame* Bevel1 = nullptr;
  QLabel* XYZD = nullptr;  ///< read-out line of the cursor
  SectionImage* Image1 = nullptr;
  QWidget* Panel1 = nullptr;  ///< navigation panel
  QToolButton* Home = nullptr;
  QToolButton* YlRot = nullptr;
  QToolButton* YrRot = nullptr;
  QToolButton* XlRot = nullptr;
  QToolButton* XrRot = nullptr;
  QToolButton* ZlRot = nullptr;
  QToolButton* ZrRot = nullptr;
  QToolButton* UpButton = nullptr;
  QToolButton* DnButton = nullptr;
  QToolButton* FurButton = nullptr;
  QStatusBar* StatusBar = nullptr;

  /// The floating panels. Each is a QDockWidget whose widget() is its content;
  /// Panel3 (atoms), Panel6 (grid map) and PSDdialog (pore sizes) get an empty
  /// content widget here that their own code fills.
  QDockWidget* Panel3 = nullptr;
  QDockWidget* Panel4 = nullptr;  ///< data-block chooser
  QDockWidget* Panel5 = nullptr;  ///< choice of the data to load
  QDockWidget* Panel6 = nullptr;
  QDockWidget* PSDdialog = nullptr;

  // Panel4.
  QListWidget* ListBox1 = nullptr;
  QPushButton* CifBlockOk = nullptr;
  QPushButton* CifBlockCancel = nullptr;
  // Panel5.
  QCheckBox* LattChBox = nullptr;
  QCheckBox* SymChBox = nullptr;
  QCheckBox* AtomsChBox = nullptr;
  QCheckBox* DataChBox = nullptr;
  /// The fifth line: "Reflections from X.fcf", the file beside X.cif (or named
  /// after it on the command line); hidden when there is none.
  QCheckBox* PartnerChBox = nullptr;
  QString PartnerFile;     ///< the file PartnerChBox offers
  QString LastOpenedFile;  ///< the open dialog starts in its folder
  /// Planes, the peak list and the pore-size plot.
  SectionTools* Tools = nullptr;
  QPushButton* LoadOk = nullptr;
  QPushButton* LoadCancel = nullptr;

  /// Controls of the atom panel and the grid-map panel that the window's own
  /// handlers use. The code that builds those panels sets these pointers;
  /// while one is null the window skips what it would do with it.
  QLineEdit* AtomNameEdit = nullptr;
  QLineEdit* AtomXEdit = nullptr;
  QLineEdit* AtomYEdit = nullptr;
  QLineEdit* AtomZEdit = nullptr;
  QPushButton* DeleteAtomBtn = nullptr;
  QPushButton* CalcIMF = nullptr;
  QLineEdit* FoScaleEdit = nullptr;
  /// The atom panel's state: index of the atom a press hit, or -1 (Panel3's
  /// tag), and the change mark of its four edits (AtomNameEdit's tag).
  int Panel3Tag = -1;
  int AtomNameEditTag = 0;

  /// Prepares and shows the grid-map panel; set by the grid-map panel's code.
  /// "Grid Map" and a load with "Reflections" call it.
  std::function<void()> ShowMapGridPanel;

  // Main menu.
  QMenu* File1 = nullptr;
  QMenu* Tools1 = nullptr;  ///< "Calculate"
  QAction* OpenCIF1 = nullptr;
  QAction* Clipboard1 = nullptr;  ///< "Map to Clipboard"
  QAction* SaveGRD1 = nullptr;    ///< "Save GRD Map"; its command is connected by the save code
  QAction* SaveAtoms1 = nullptr;  ///< "Save Atoms"; likewise
  QAction* SaveCIF1 = nullptr;    ///< "Save CIF"; likewise
  QAction* Exit1 = nullptr;
  QAction* Map1 = nullptr;  ///< "Grid Map"
  QAction* PSD1 = nullptr;  ///< "PSD"; its command is connected by the pore-size panel
  QAction* Help1 = nullptr;
  // Popup menu of Image1.
  QMenu* PopupMenu1 = nullptr;
  QAction* MapOptions = nullptr;
  QAction* AtomsOnOff = nullptr;
  QAction* CellOnOff = nullptr;
  QAction* NegativOnOff = nullptr;
  QAction* GridOnOff = nullptr;

  // ---- Status line.
  void SetStatusText(const QString& text);  ///< shown at once, also while a calculation blocks
  QString StatusText() const;

  /// Floats a panel (or the options dialog) in a small window of its own near
  /// the pointer and shows it.
  void FloatPanel(QWidget* panel);

  // ---- Repaint and view preparation.
  /// The one way to redraw the section view; `sender` is the control that
  /// caused it (FurButton and XrRot are recognised).
  void FormPaint(QObject* sender);
  void PrepareSectionView(QObject* sender);
  void MapToClipboard();

  // ---- Menus, help, closing.
  void File1Click();
  void Tools1Click();
  void PopupMenu1Popup();
  void HelpClick();
  void Exit1Click();
  /// Runs on every close: asks while edited atoms are unsaved; false keeps
  /// the window open.
  bool FormClose();
  /// The text of the help box.
  static QString HelpText();

  // ---- Section view interaction.
  void FormMouseDown(Qt::MouseButton button, int x, int y);
  void FormMouseUp(QObject* sender, Qt::MouseButton button, int x, int y);
  void Image1DblClick();
  void RotClick(QObject* sender);
  void UpDnClick(QObject* sender);
  void HomeClick(QObject* sender);
  void FurButtonClick(QObject* sender);
  /// Key map of the section view; `key` is a Qt::Key code, `keypad` set for
  /// the keys of the numeric keypad.
  void FormKeyDown(int key, bool keypad = false);
  /// Esc released in one of the atom panel's edits hides the panel.
  void AtomNameEditKeyUp(int key);
  void AtomCancelClick();
  void CellChBoxClick(QObject* sender);
  void MapOptionsClick();

  // ---- CIF opening and data choice.
  void OpenCIFClick();
  /// 1 when the file was read and the choice of block has begun, 0 otherwise.
  /// `reflections`, when given, is offered as the fifth line instead of the
  /// .fcf of the same name beside the file.
  int OpenCif(const QString& fileName, const QString& reflections = QString());
  void ListBox1Exit(QObject* sender);
  void ListBox1KeyUp(QObject* sender, int key);
  void LoadOkClick(QObject* sender);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildNavigationPanel();
  void BuildPanels();
  QDockWidget* MakePanel(const QString& name, int width, int height);
  /// True when the key event belongs to this window or one of its panels.
  bool IsOwnKeyTarget(QObject* watched) const;
  /// Closes the chooser panels and lets the reader go.
  void EndDataChoice();

  QLabel* statusText_ = nullptr;
  const QEvent* lastKeyEvent_ = nullptr;  ///< guards against a key seen again while it propagates
  QObject* lastKeyTarget_ = nullptr;
};

}  // namespace zelka
