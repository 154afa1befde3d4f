#include "ui/main_window.h"

#include <QApplication>
#include <QFileInfo>

#include "files/reflection_partner.h"
#include "ui/section_tools.h"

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
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "canvas/section_painter.h"
#include "files/cif_loading.h"
#include "model/crystal.h"
#include "ui/file_dialogs.h"
#include "ui/glyphs.h"
#include "ui/message_boxes.h"
#include "ui/options_dialog.h"
#include "ui/panel_contents.h"
#include "ui/panel_widgets.h"
#include "ui/section_image.h"
#include "ui/text_conversion.h"
#include "view/atom_overlay.h"
#include "view/readout.h"
#include "view/section_frame.h"

namespace zelka {

namespace {

constexpr int NavigationWidth = 36;
constexpr int ClientWidth = 591;   // the status bar's width: the window's client width
constexpr int ClientHeight = 595;  // menu bar, image area and status bar

const QString ReadErrorText = QStringLiteral("Zelka: Error Reading CIF! ");

// Places the read-out line, the image and the navigation panel as on the
// window's fixed layout; the read-out and the separator follow the width.
class ClientArea : public QWidget {
 public:
  explicit ClientArea(QWidget* parent) : QWidget(parent) {}
  QFrame* bevel = nullptr;
  QLabel* readout = nullptr;
  QWidget* navigation = nullptr;
  QWidget* image = nullptr;

  // The window grows when the image no longer fits; it never shrinks by itself.
  QSize minimumSizeHint() const override {
    return image ? QSize(image->x() + image->width() + 1, image->y() + image->height() + 1)
                 : QSize();
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    bevel->setGeometry(0, 0, width(), 3);
    readout->setGeometry(NavigationWidth, 2, std::max(width() - NavigationWidth - 1, 0), 18);
    navigation->setGeometry(0, 3, NavigationWidth, std::max(height() - 3, 0));
  }
};

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, int top) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(40, top, 120, 20);
  box->setEnabled(false);
  return box;
}

// The decimal separator of the user's locale, for numbers shown in the window.
char LocaleSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 && point[0].unicode() < 128 ? point[0].toLatin1() : '.';
}

QString ReadoutAt(MapModel& model, int x, int y) {
  return QString::fromStdString(ShowReadout(model, x, y, LocaleSeparator()));
}

bool IsStrictAncestor(const QObject* ancestor, const QObject* child) {
  for (const QObject* o = child ? child->parent() : nullptr; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

}  // namespace

TForm1::TForm1(const QStringList& arguments, QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Zelka - Orvanel"));
  setWindowIcon(WindowIcon());
  move(213, 110);
  resize(ClientWidth, ClientHeight);

  auto* client = new ClientArea(this);
  setCentralWidget(client);
  Bevel1 = new QFrame(client);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  XYZD = new QLabel(client);
  XYZD->setObjectName(QStringLiteral("XYZD"));
  XYZD->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  XYZD->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Image1 = new SectionImage(client);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->move(NavigationWidth, 22);
  Image1->setContextMenuPolicy(Qt::CustomContextMenu);
  client->bevel = Bevel1;
  client->readout = XYZD;
  client->image = Image1;
  BuildNavigationPanel();
  Panel1->setParent(client);
  client->navigation = Panel1;

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  statusText_ = new QLabel(StatusBar);
  statusText_->setObjectName(QStringLiteral("StatusText"));
  StatusBar->addWidget(statusText_, 1);
  StatusBar->setFixedHeight(20);
  setStatusBar(StatusBar);

  BuildMenus();
  BuildPanels();
  InstallPanelContents(*this);

  connect(Image1, &SectionImage::MousePressed, this, [this](Qt::MouseButton button, int x, int y) {
    RunHandler([&] { FormMouseDown(button, x, y); });
  });
  connect(Image1, &SectionImage::MouseReleased, this, [this](Qt::MouseButton button, int x, int y) {
    RunHandler([&] { FormMouseUp(Image1, button, x, y); });
  });
  connect(Image1, &SectionImage::DoubleClicked, this, [this] { Image1DblClick(); });
  connect(Image1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(Image1->mapToGlobal(at)); });

  // The window sees every key first, also those typed into its panels.
  qApp->installEventFilter(this);

  CursorX = Image1->width() / 2;
  CursorY = Image1->height() / 2;
  Image1->hide();
  FurButton->setEnabled(false);
  MouseMode = 0;
  atomList = std::make_unique<AtomList>();
  mapModel = std::make_unique<MapModel>();

  Tools = new SectionTools(*this);
  QStringList files = arguments;
  Tools->TakeStartOptions(files);
  if (!files.isEmpty() && OpenCif(files.front(), files.value(1)) != 1) ShowMessage(ReadErrorText);
  Tools->RunStartOptions();
}

TForm1::~TForm1() { qApp->removeEventFilter(this); }

// ---------------------------------------------------------------- building

void TForm1::BuildNavigationPanel() {
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  struct ButtonLayout {
    QToolButton** button;
    const char* name;
    Glyph glyph;
    int top;
    const char* tip;
  };
  const ButtonLayout buttons[] = {
      {&Home, "Home", Glyph::Home, 0, "Home: reset the view"},
      {&YlRot, "YlRot", Glyph::YlRot, 32, "Turn about the vertical axis (Left arrow)"},
      {&YrRot, "YrRot", Glyph::YrRot, 64, "Turn about the vertical axis (Right arrow)"},
      {&XlRot, "XlRot", Glyph::XlRot, 96, "Turn about the horizontal axis (Down arrow)"},
      {&XrRot, "XrRot", Glyph::XrRot, 128, "Turn about the horizontal axis (Up arrow)"},
      {&ZlRot, "ZlRot", Glyph::ZlRot, 160, "Turn clockwise (End)"},
      {&ZrRot, "ZrRot", Glyph::ZrRot, 192, "Turn counter-clockwise (Home key)"},
      {&UpButton, "UpButton", Glyph::Up, 224, "Move the plane towards the viewer (Page Up)"},
      {&DnButton, "DnButton", Glyph::Down, 246, "Move the plane away from the viewer (Page Down)"},
      {&FurButton, "FurButton", Glyph::Fourier, 278, "Fourier section (Space)"},
  };
  for (const ButtonLayout& layout : buttons) {
    auto* button = new QToolButton(Panel1);
    button->setObjectName(QString::fromLatin1(layout.name));
    button->setIcon(NavigationGlyph(layout.glyph));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QString::fromLatin1(layout.tip));
    const bool tall = layout.button == &FurButton;
    button->setGeometry(1, layout.top, 34, tall ? 34 : 32);
    // The buttons act on the press of any mouse button (see eventFilter).
    *layout.button = button;
  }
  Panel1->hide();
  Panel1->setEnabled(false);
}

void TForm1::BuildMenus() {
  QMenuBar* bar = menuBar();
  File1 = bar->addMenu(QStringLiteral("&File"));
  File1->setObjectName(QStringLiteral("File1"));
  OpenCIF1 = File1->addAction(QStringLiteral("Open CIF"));
  File1->addSeparator();
  Clipboard1 = File1->addAction(QStringLiteral("Map to Clipboard"));
  Clipboard1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  SaveGRD1 = File1->addAction(QStringLiteral("Save GRD Map"));
  SaveGRD1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  SaveAtoms1 = File1->addAction(QStringLiteral("Save Atoms"));
  SaveAtoms1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  SaveCIF1 = File1->addAction(QStringLiteral("Save CIF"));
  File1->addSeparator();
  Exit1 = File1->addAction(QStringLiteral("E&xit"));
  for (QAction* item : {Clipboard1, SaveGRD1, SaveAtoms1, SaveCIF1}) item->setEnabled(false);

  Tools1 = bar->addMenu(QStringLiteral("Calculate"));
  Tools1->setObjectName(QStringLiteral("Tools1"));
  Map1 = Tools1->addAction(QStringLiteral("Grid Map"));
  Map1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  Tools1->addSeparator();
  PSD1 = Tools1->addAction(QStringLiteral("PSD"));
  Map1->setEnabled(false);
  PSD1->setEnabled(false);

  Help1 = bar->addAction(QStringLiteral("Help"));
  Help1->setShortcut(QKeySequence(Qt::Key_F1));
  addAction(Help1);

  const std::pair<QAction*, const char*> names[] = {
      {OpenCIF1, "OpenCIF1"}, {Clipboard1, "Clipboard1"},
      {SaveGRD1, "SaveGRD1"}, {SaveAtoms1, "SaveAtoms1"},
      {SaveCIF1, "SaveCIF1"}, {Exit1, "Exit1"},
      {Map1, "Map1"},         {PSD1, "PSD1"},
      {Help1, "Help1"}};
  for (auto [action, name] : names) action->setObjectName(QString::fromLatin1(name));

  connect(File1, &QMenu::aboutToShow, this, [this] { File1Click(); });
  connect(Tools1, &QMenu::aboutToShow, this, [this] { Tools1Click(); });
  connect(OpenCIF1, &QAction::triggered, this, [this] { RunHandler([this] { OpenCIFClick(); }); });
  connect(Clipboard1, &QAction::triggered, this, [this] { MapToClipboard(); });
  connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
  connect(Map1, &QAction::triggered, this, [this] {
    RunHandler([this] {
      if (ShowMapGridPanel) ShowMapGridPanel();
    });
  });
  connect(Help1, &QAction::triggered, this, [this] { HelpClick(); });

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  MapOptions = PopupMenu1->addAction(QStringLiteral("Map Options"));
  PopupMenu1->addSeparator();
  AtomsOnOff = PopupMenu1->addAction(QStringLiteral("Atoms             On/Off"));
  CellOnOff = PopupMenu1->addAction(QStringLiteral("Unit Cell          On/Off"));
  NegativOnOff = PopupMenu1->addAction(QStringLiteral("Negative Part On/Off"));
  GridOnOff = PopupMenu1->addAction(QStringLiteral("Grid-Map        On/Off"));
  const std::pair<QAction*, const char*> toggles[] = {{AtomsOnOff, "AtomsOnOff"},
                                                      {CellOnOff, "CellOnOff"},
                                                      {NegativOnOff, "NegativOnOff"},
                                                      {GridOnOff, "GridOnOff"}};
  for (auto [toggle, name] : toggles) {
    toggle->setObjectName(QString::fromLatin1(name));
    toggle->setCheckable(true);
    // The menu has already inverted the mark; CellChBoxClick inverts it itself.
    connect(toggle, &QAction::triggered, this, [this, toggle = toggle] {
      toggle->setChecked(!toggle->isChecked());
      RunHandler([&] { CellChBoxClick(toggle); });
    });
  }
  MapOptions->setObjectName(QStringLiteral("MapOptions"));
  AtomsOnOff->setChecked(true);
  CellOnOff->setChecked(true);
  NegativOnOff->setEnabled(false);
  GridOnOff->setEnabled(false);
  connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
  connect(MapOptions, &QAction::triggered, this, [this] { MapOptionsClick(); });
}

QDockWidget* TForm1::MakePanel(const QString& name, int width, int height) {
  auto* dock = new QDockWidget(this);
  dock->setObjectName(name);
  dock->setWindowTitle(name);
  dock->setAllowedAreas(Qt::NoDockWidgetArea);
  dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                    QDockWidget::DockWidgetFloatable);
  auto* content = new QWidget(dock);
  content->setObjectName(name + QStringLiteral("Content"));
  content->setMinimumSize(width, height);
  dock->setWidget(content);
  dock->setFloating(true);
  dock->hide();
  return dock;
}

void TForm1::BuildPanels() {
  Panel3 = MakePanel(QStringLiteral("Panel3"), 220, 128);
  Panel3->setWindowTitle(QStringLiteral("Atom"));
  Panel4 = MakePanel(QStringLiteral("Panel4"), 185, 250);
  Panel5 = MakePanel(QStringLiteral("Panel5"), 185, 250);
  Panel6 = MakePanel(QStringLiteral("Panel6"), 185, 250);
  PSDdialog = MakePanel(QStringLiteral("PSDdialog"), 169, 169);
  PSDdialog->setWindowTitle(QStringLiteral("Pore Size Distribution"));

  QWidget* chooser = Panel4->widget();
  Panel4->setWindowTitle(QStringLiteral("Data Block"));
  MakePanelLabel(chooser, "Label1", QStringLiteral("CHOOSE DATA_BLOCK"), 0, 8, 185, true);
  ListBox1 = new QListWidget(chooser);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setGeometry(12, 32, 161, 170);
  CifBlockOk = MakePanelButton(chooser, "CifBlockOk", QStringLiteral("Ok"), 12, 214);
  CifBlockCancel = MakePanelButton(chooser, "CifBlockCancel", QStringLiteral("Cancel"), 98, 214);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ListBox1Exit(ListBox1); });
  connect(CifBlockOk, &QPushButton::clicked, this, [this] { ListBox1Exit(CifBlockOk); });
  connect(CifBlockCancel, &QPushButton::clicked, this, [this] { ListBox1Exit(CifBlockCancel); });

  QWidget* choice = Panel5->widget();
  Panel5->setWindowTitle(QStringLiteral("Load Data"));
  MakePanelLabel(choice, "Label2", QStringLiteral("AVAILABLE DATA"), 0, 8, 185, true);
  MakePanelLabel(choice, "Label3", QStringLiteral("(uncheck to skip)"), 0, 26, 185)
      ->setAlignment(Qt::AlignCenter);
  LattChBox = MakeCheckBox(choice, "LattChBox", QStringLiteral("Lattice"), 62);
  SymChBox = MakeCheckBox(choice, "SymChBox", QStringLiteral("Symmetry"), 94);
  AtomsChBox = MakeCheckBox(choice, "AtomsChBox", QStringLiteral("Atoms"), 126);
  DataChBox = MakeCheckBox(choice, "DataChBox", QStringLiteral("Reflections"), 158);
  PartnerChBox = MakeCheckBox(choice, "PartnerChBox", QString(), 186);
  PartnerChBox->setGeometry(12, 186, 170, 20);
  PartnerChBox->hide();
  LoadOk = MakePanelButton(choice, "LoadOk", QStringLiteral("Ok"), 12, 214);
  LoadCancel = MakePanelButton(choice, "LoadCancel", QStringLiteral("Cancel"), 98, 214);
  LoadOk->setDefault(true);
  connect(LoadOk, &QPushButton::clicked, this,
          [this] { RunHandler([this] { LoadOkClick(LoadOk); }); });
  connect(LoadCancel, &QPushButton::clicked, this,
          [this] { RunHandler([this] { LoadOkClick(LoadCancel); }); });
}

// ---------------------------------------------------------------- status line and panels

void TForm1::SetStatusText(const QString& text) {
  statusText_->setText(text);
  // Shown at once: a calculation may block the event loop right after this.
  if (statusText_->isVisible()) statusText_->repaint();
}

QString TForm1::StatusText() const { return statusText_->text(); }

void TForm1::FloatPanel(QWidget* panel) {
  if (!panel) return;
  if (auto* dock = qobject_cast<QDockWidget*>(panel)) {
    dock->setFloating(true);
    // A small tool window of its own where the pointer is, kept on the screen.
    dock->adjustSize();
    QPoint at = QCursor::pos() - QPoint(20, 10);
    if (const QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) {
      const QRect area = screen->availableGeometry();
      at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - dock->width())));
      at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - dock->height())));
    }
    dock->move(at);
  }
  const bool wasShown = panel->isVisible();
  panel->show();
  if (wasShown) panel->raise();
}

// ---------------------------------------------------------------- repaint

void TForm1::FormPaint(QObject* sender) {
  MapModel& model = Model();
  int flags = DrawSection;
  if (model.reflections.count() < 1) FurButton->setEnabled(false);
  if (sender != FurButton && GridOnOff->isChecked()) model.display.densityMode = DensityMode::Grid;
  if (sender != XrRot) XYZD->setText(ReadoutAt(model, CursorX, CursorY));
  if (AtomsOnOff->isChecked()) flags |= DrawAtoms;
  if (CellOnOff->isChecked()) flags |= DrawCell;
  if (GridOnOff->isChecked() || model.display.densityMode == DensityMode::Fourier)
    flags |= DrawDensity;
  if (NegativOnOff->isChecked()) flags |= DrawNegative;
  if (model.display.densityMode == DensityMode::Fourier)
    SetStatusText(QStringLiteral(" FOURIER CALCULATION..."));
  QImage& picture = Image1->Picture();
  DrawSectionView(model, Atoms(), flags, picture, QRect(0, 0, Image1->width(), Image1->height()));
  ToggleCursorCross(Image1->Picture(), CursorX, CursorY);
  Image1->ShowPicture();
  if (!model.grid.calculated && sender != FurButton) model.display.densityMode = DensityMode::None;
  SetStatusText(QStringLiteral(" [ Data : ") + QString::fromStdString(model.crystal.dataName) +
                QStringLiteral(" ]") + QStringLiteral("   [ Maximum : ") +
                FixedText(model.grid.maxValue, 7, 3) + QStringLiteral(" ]") +
                QStringLiteral("   [ Minimum : ") + FixedText(model.grid.minValue, 7, 3) +
                QStringLiteral(" ]"));
}

void TForm1::MapToClipboard() {
  ToggleCursorCross(Image1->Picture(), CursorX, CursorY);
  QGuiApplication::clipboard()->setImage(Image1->Picture().copy());
  ToggleCursorCross(Image1->Picture(), CursorX, CursorY);
}

void TForm1::PrepareSectionView(QObject* sender) {
  MapModel& model = Model();
  int width = model.display.imageWidth;
  int height = model.display.imageHeight;
  if (Form2) {
    width = TruncatedInt(TextToFloat(Form2->MapWEdit->text()));
    height = TruncatedInt(TextToFloat(Form2->MapHEdit->text()));
  }
  // An empty, negative or oversized bitmap can only fail: such a size keeps the last one.
  if (width >= 1 && width <= MaxImageSide) model.display.imageWidth = width;
  if (height >= 1 && height <= MaxImageSide) model.display.imageHeight = height;
  Image1->SetImageWidth(model.display.imageWidth);
  Image1->SetImageHeight(model.display.imageHeight);
  FitFrameToImage(model, Image1->width(), Image1->height());
  Image1->show();
  HomeClick(sender);
  if (Form2) Form2->ApplyOptions(sender);
  HomeClick(sender);
  Panel1->setEnabled(true);
  SaveAtoms1->setEnabled(true);
  Clipboard1->setEnabled(true);
}

// ---------------------------------------------------------------- menus, help, closing

void TForm1::File1Click() {
  SaveGRD1->setEnabled(Model().grid.calculated != 0);
  const bool haveAtoms = Atoms().count() > 0;
  SaveAtoms1->setEnabled(haveAtoms);
  SaveCIF1->setEnabled(haveAtoms);
}

void TForm1::Tools1Click() {
  Map1->setEnabled(false);
  PSD1->setEnabled(false);
  if (mapModel && Model().reflections.HasUsableReflections()) Map1->setEnabled(true);
  // The pore-size calculation samples a grid map: offered once one exists.
  if (mapModel && Model().grid.calculated) PSD1->setEnabled(true);
}

void TForm1::PopupMenu1Popup() {
  if (Atoms().count() > 0) {
    AtomsOnOff->setEnabled(true);
  } else {
    AtomsOnOff->setChecked(false);
    AtomsOnOff->setEnabled(false);
  }
  const bool haveGrid = Model().grid.calculated != 0;
  for (QAction* toggle : {NegativOnOff, GridOnOff}) {
    if (!haveGrid) toggle->setChecked(false);
    toggle->setEnabled(haveGrid);
  }
  CellOnOff->setEnabled(true);
  MapOptions->setEnabled(true);
}

QString TForm1::HelpText() {
  const QString rule(57, QLatin1Char('='));
  const QStringList lines = {
      rule,
      QString(),
      QStringLiteral(" Orvanel, Version 2009.1.1"),
      QString(),
      rule,
      QString(),
      QStringLiteral("The program shows manually chosen sections of 3D density distribution"),
      QStringLiteral("in crystals. The section can be rotated around a cursor position and"),
      QStringLiteral("shifted using the navigation panel or the keyboard buttons"),
      QStringLiteral("(Arrows, PgUp, PgDn, Home, End). Keys 1,2...9 set the rotation angle."),
      QString(),
      QStringLiteral("Mouse interface:"),
      QStringLiteral("* Left button click <> Cursor shift"),
      QStringLiteral("* Right button click <> Options menu"),
      QStringLiteral("* Left-pressed Drag <> Picture shift"),
      QStringLiteral("* Double click <> Insert/Delete atom, Calculate IMF"),
      QString(),
      QStringLiteral("'Space' key and 'F' button switch on Fourier-sections."),
      QString(),
      QStringLiteral("Crystal data, Fobs, Fcalc, and phases are loaded from CIF files."),
  };
  return lines.join(QLatin1Char('\n'));
}

void TForm1::HelpClick() { ShowMessage(HelpText()); }

void TForm1::Exit1Click() { close(); }

bool TForm1::FormClose() {
  const AtomList& atoms = Atoms();
  if (!atoms.unsaved || atoms.count() <= 0) return true;
  return AskYesNo(QStringLiteral("Aoms are not Saved... Exit anyway ?"));
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (FormClose())
    event->accept();
  else
    event->ignore();
}

// ---------------------------------------------------------------- mouse

void TForm1::FormMouseDown(Qt::MouseButton button, int x, int y) {
  activateWindow();
  setFocus();
  if (MouseMode != 2) MouseMode = 0;
  if (button != Qt::LeftButton) return;
  MapModel& model = Model();
  ToggleCursorCross(Image1->Picture(), CursorX, CursorY);
  Image1->ShowPicture();
  CursorX = x;
  CursorY = y;
  XYZD->setText(ReadoutAt(model, x, y));
  model.frame.anchorX = static_cast<float>(x);
  model.frame.anchorY = static_cast<float>(y);
  const int hit = PickAtom(model, Atoms());
  const auto coordinate = [](float v) { return FixedText(v, 7, 5); };
  if (hit >= 0 && hit < Atoms().count()) {
    const AtomSite& site = Atoms().sites[static_cast<std::size_t>(hit)];
    if (AtomNameEdit) AtomNameEdit->setText(QString::fromStdString(site.label));
    if (AtomXEdit) AtomXEdit->setText(coordinate(site.x));
    if (AtomYEdit) AtomYEdit->setText(coordinate(site.y));
    if (AtomZEdit) AtomZEdit->setText(coordinate(site.z));
    AtomNameEditTag = 0;
    if (DeleteAtomBtn) DeleteAtomBtn->setEnabled(true);
  } else {
    if (AtomNameEdit) AtomNameEdit->clear();
    if (AtomXEdit) AtomXEdit->setText(coordinate(model.frame.cursorPoint[0]));
    if (AtomYEdit) AtomYEdit->setText(coordinate(model.frame.cursorPoint[1]));
    if (AtomZEdit) AtomZEdit->setText(coordinate(model.frame.cursorPoint[2]));
    if (DeleteAtomBtn) DeleteAtomBtn->setEnabled(false);
  }
  Panel3Tag = hit >= 0 && hit < Atoms().count() ? hit : -1;
}

void TForm1::FormMouseUp(QObject* sender, Qt::MouseButton button, int x, int y) {
  if (MouseMode == -1) {
    MouseMode = 0;
    return;
  }
  if (button == Qt::RightButton) return;
  MapModel& model = Model();
  ToggleCursorCross(Image1->Picture(), x, y);
  Image1->ShowPicture();
  if (MouseMode == 2) {
    MouseMode = 0;
    if (!Panel3->isVisible()) {
      if (CalcIMF) CalcIMF->setEnabled(mapModel && model.reflections.HasUsableReflections());
      FloatPanel(Panel3);
    }
    if (AtomNameEdit) {
      Panel3->activateWindow();
      AtomNameEdit->setFocus();
    }
  } else if (static_cast<float>(x) != model.frame.anchorX ||
             static_cast<float>(y) != model.frame.anchorY) {
    model.frame.anchorX = static_cast<float>(x);
    model.frame.anchorY = static_cast<float>(y);
    FormPaint(sender);
    ToggleCursorCross(Image1->Picture(), CursorX, CursorY);
    CursorX = x;
    CursorY = y;
    ToggleCursorCross(Image1->Picture(), x, y);
    Image1->ShowPicture();
  }
}

void TForm1::Image1DblClick() { MouseMode = 2; }

// ---------------------------------------------------------------- navigation

void TForm1::RotClick(QObject* sender) {
  MapModel& model = Model();
  const float angle = model.display.rotationAngle;
  if (sender == XrRot)
    RotateFrame(model, 1, 2, angle);
  else if (sender == XlRot)
    RotateFrame(model, 1, 2, -angle);
  else if (sender == YlRot)
    RotateFrame(model, 0, 2, angle);
  else if (sender == YrRot)
    RotateFrame(model, 0, 2, -angle);
  else if (sender == ZrRot)
    RotateFrame(model, 0, 1, angle);
  else if (sender == ZlRot)
    RotateFrame(model, 0, 1, -angle);
  else
    return;
  // Every rotation repaints as XrRot: the repaint then keeps the rotation centre.
  FormPaint(XrRot);
}

void TForm1::UpDnClick(QObject* sender) {
  MapModel& model = Model();
  if (sender == UpButton)
    model.frame.sectionOffset += model.display.sectionStep / model.frame.angstromPerPixel;
  else if (sender == DnButton)
    model.frame.sectionOffset -= model.display.sectionStep / model.frame.angstromPerPixel;
  else
    return;
  FormPaint(sender);
}

void TForm1::HomeClick(QObject* sender) {
  ResetFrame(Model());
  CursorX = Image1->width() / 2;
  CursorY = Image1->height() / 2;
  FormPaint(sender);
}

void TForm1::FurButtonClick(QObject*) {
  if (!FurButton->isEnabled()) return;
  Model().display.densityMode = DensityMode::Fourier;
  FormPaint(FurButton);
}

void TForm1::FormKeyDown(int key, bool keypad) {
  if (!Panel1->isEnabled()) return;
  if (FoScaleEdit && FoScaleEdit->hasFocus()) return;
  if (!keypad && key >= Qt::Key_1 && key <= Qt::Key_9) {
    const int digit = key - Qt::Key_0;
    Model().display.rotationAngle = static_cast<float>(digit);
    if (Form2) Form2->RotAngEdit->setText(GeneralText(digit));
    return;
  }
  switch (key) {
    case Qt::Key_Space:
      FurButtonClick(FurButton);
      break;
    case Qt::Key_P:
      // Not while a name or number is typed into a panel.
      if (!qobject_cast<QLineEdit*>(QApplication::focusWidget())) Tools->ShowPlaneDialog();
      break;
    case Qt::Key_PageUp:
      UpDnClick(UpButton);
      break;
    case Qt::Key_PageDown:
      UpDnClick(DnButton);
      break;
    case Qt::Key_End:
      RotClick(ZlRot);
      break;
    case Qt::Key_Home:
      RotClick(ZrRot);
      break;
    case Qt::Key_Left:
      RotClick(YlRot);
      break;
    case Qt::Key_Up:
      RotClick(XrRot);
      break;
    case Qt::Key_Right:
      RotClick(YrRot);
      break;
    case Qt::Key_Down:
      RotClick(XlRot);
      break;
    default:
      break;
  }
}

void TForm1::AtomNameEditKeyUp(int key) {
  if (key == Qt::Key_Escape) Panel3->hide();
}

void TForm1::AtomCancelClick() { Panel3->hide(); }

void TForm1::CellChBoxClick(QObject* sender) {
  auto* toggle = qobject_cast<QAction*>(sender);
  if (!toggle) return;
  toggle->setChecked(!toggle->isChecked());
  FormPaint(toggle);
}

void TForm1::MapOptionsClick() {
  if (Form2) Form2->ShowOptions();
}

// ---------------------------------------------------------------- CIF opening and data choice

void TForm1::OpenCIFClick() {
  FileDialogRequest request;
  request.defaultExtension = QStringLiteral("CIF");
  request.fileName = QStringLiteral("*.cif");
  request.filter = QStringLiteral(
      "Structures and reflections (*.cif *.fcf *.CIF *.FCF);;CIF (*.cif *.CIF);;"
      "FCF (*.fcf *.FCF);;All files (*)");
  if (!LastOpenedFile.isEmpty()) request.directory = QFileInfo(LastOpenedFile).absolutePath();
  const QString name = RunFileDialog(this, request);
  if (name.isEmpty()) {
    MouseMode = -1;
    return;
  }
  if (OpenCif(name) != 1) {
    ShowMessage(ReadErrorText);
    return;
  }
  MouseMode = -1;
}

void TForm1::EndDataChoice() {
  DiscardReader(cifReader);
  Panel4->hide();
  Panel5->hide();
}

int TForm1::OpenCif(const QString& fileName, const QString& reflections) {
  // A choice still open belongs to the reader that this one replaces.
  EndDataChoice();
  cifReader = ReadCifFile(QFile::encodeName(fileName).toStdString());
  if (!cifReader) return 0;
  LastOpenedFile = fileName;
  PartnerFile = !reflections.isEmpty() ? reflections
                                       : QString::fromStdString(FindReflectionPartner(
                                             QFile::encodeName(fileName).toStdString()));
  if (cifReader->blockCount == 1) {
    cifReader->currentBlock = 0;
    ListBox1Exit(OpenCIF1);
    return 1;
  }
  ListBox1->clear();
  for (int i = 0; i < cifReader->blockCount; ++i)
    ListBox1->addItem(QString::fromStdString(cifReader->BlockListEntry(i)));
  FloatPanel(Panel4);
  ListBox1->setFocus();
  return 1;
}

void TForm1::ListBox1Exit(QObject* sender) {
  if (sender == CifBlockCancel) {
    DiscardReader(cifReader);
    Panel4->hide();
    MouseMode = -1;
    return;
  }
  if (!cifReader) return;  // the panel outlived its reader
  if (sender != OpenCIF1) {
    // With no line selected the first block is taken.
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    cifReader->currentBlock = selected.isEmpty() ? 0 : ListBox1->row(selected.front());
  }
  Panel4->hide();
  cifReader->ReadBlock();
  const CifReader& reader = *cifReader;
  if (reader.hasCell || reader.hasSymmetry || reader.hasAtoms || reader.hasReflections) {
    const std::pair<QCheckBox*, bool> boxes[] = {{LattChBox, reader.hasCell != 0},
                                                 {SymChBox, reader.hasSymmetry != 0},
                                                 {AtomsChBox, reader.hasAtoms != 0},
                                                 {DataChBox, reader.hasReflections != 0}};
    for (auto [box, available] : boxes) {
      box->setEnabled(available);
      box->setChecked(available);
    }
    PartnerChBox->setText(QStringLiteral("Reflections from ") + QFileInfo(PartnerFile).fileName());
    PartnerChBox->setToolTip(PartnerFile);
    PartnerChBox->setEnabled(!PartnerFile.isEmpty());
    PartnerChBox->setChecked(!PartnerFile.isEmpty());
    PartnerChBox->setVisible(!PartnerFile.isEmpty());
    FloatPanel(Panel5);
    LoadOk->setFocus();
    return;
  }
  ShowMessage(QStringLiteral("Insufficient Data! "));
  DiscardReader(cifReader);
  Panel4->hide();
  MouseMode = -1;
}

void TForm1::ListBox1KeyUp(QObject* sender, int key) {
  if (key == Qt::Key_Escape) {
    DiscardReader(cifReader);
    Panel4->hide();
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    ListBox1Exit(sender);
  }
}

void TForm1::LoadOkClick(QObject* sender) {
  if (sender != LoadCancel && cifReader) {
    const bool lattice = LattChBox->isChecked();
    bool reflections = DataChBox->isChecked();
    const QString fileName = QFileInfo(LastOpenedFile).fileName();
    // Reflections into a structure loaded before: say when they state another crystal.
    if (reflections && !lattice && Model().crystal.cellIsValid() && Panel1->isEnabled()) {
      const QString warning = Tools->CheckAgainstModel(*cifReader, fileName, QStringLiteral("the structure shown"));
      if (!warning.isEmpty()) ShowMessage(QStringLiteral("Zelka: ") + warning);
    }
    LoadChosenData(*cifReader, Model(), Atoms(), lattice, SymChBox->isChecked(),
                   AtomsChBox->isChecked(), reflections);
    if (PartnerChBox->isVisible() && PartnerChBox->isChecked())
      reflections = Tools->LoadReflectionsFrom(PartnerFile, fileName) || reflections;
    // A load without atoms keeps the atoms the model still holds shown.
    if (AtomsChBox->isChecked()) {
      AtomsOnOff->setChecked(true);
    } else if (Atoms().count() == 0) {
      AtomsOnOff->setChecked(false);
    }
    Panel1->show();
    // The reader goes and the panel closes before the view is prepared, so
    // that an error there leaves no choice half open.
    DiscardReader(cifReader);
    Panel5->hide();
    MouseMode = -1;
    if (lattice) PrepareSectionView(sender);
    if (reflections && ShowMapGridPanel) ShowMapGridPanel();
    return;
  }
  DiscardReader(cifReader);
  Panel5->hide();
  MouseMode = -1;
}

// ---------------------------------------------------------------- events

bool TForm1::IsOwnKeyTarget(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  QWidget* window = widget->window();
  if (window == this) return true;
  // The floating panels are windows of their own but belong to this one.
  auto* dock = qobject_cast<QDockWidget*>(window);
  return dock && dock->parentWidget() == this && window != static_cast<QWidget*>(Form2);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) &&
      watched->parent() == Panel1 && static_cast<QWidget*>(watched)->isEnabled()) {
    // The speed buttons act on the press of any mouse button, also on the
    // second press of a double-click.
    QObject* button = watched;
    RunHandler([&] {
      if (button == Home)
        HomeClick(button);
      else if (button == UpButton || button == DnButton)
        UpDnClick(button);
      else if (button == FurButton)
        FurButtonClick(button);
      else
        RotClick(button);
    });
    return false;
  }
  if (type == QEvent::KeyRelease) {
    lastKeyEvent_ = nullptr;
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == ListBox1 || watched == CifBlockOk || watched == CifBlockCancel) {
      if (!key->isAutoRepeat()) ListBox1KeyUp(watched, key->key());
      return false;
    }
    if (watched && (watched == AtomNameEdit || watched == AtomXEdit || watched == AtomYEdit ||
                    watched == AtomZEdit)) {
      AtomNameEditKeyUp(key->key());
      return false;
    }
    return false;
  }
  if (type == QEvent::FocusIn) lastKeyEvent_ = nullptr;
  if (type == QEvent::ShortcutOverride && IsOwnKeyTarget(watched)) {
    // A menu shortcut finds its item enabled as if its menu had been opened.
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (QMenu* menu : {File1, Tools1}) {
      for (const QAction* item : menu->actions()) {
        if (item->shortcut().isEmpty() || item->shortcut() != pressed) continue;
        if (menu == File1)
          File1Click();
        else
          Tools1Click();
      }
    }
    return false;
  }
  if (type == QEvent::KeyPress && IsOwnKeyTarget(watched)) {
    // A key left unused by a control travels on to its parents: act on it
    // once, where it arrived first.
    if (event == lastKeyEvent_ && IsStrictAncestor(watched, lastKeyTarget_)) return false;
    lastKeyEvent_ = event;
    lastKeyTarget_ = watched;
    auto* key = static_cast<QKeyEvent*>(event);
    // Esc cancels the choice panels, as their Cancel buttons do.
    if (key->key() == Qt::Key_Escape && Panel4->isAncestorOf(static_cast<QWidget*>(watched))) {
      CifBlockCancel->click();
      return false;
    }
    if (key->key() == Qt::Key_Escape && Panel5->isAncestorOf(static_cast<QWidget*>(watched))) {
      LoadCancel->click();
      return false;
    }
    RunHandler([&] { FormKeyDown(key->key(), key->modifiers().testFlag(Qt::KeypadModifier)); });
    return false;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace zelka
