/*
 * Builds the options dialog at fixed pixel positions and turns the text of each edit into a model
 * setting. Each handler reads its edit, checks or clamps the value, writes the value in force back
 * when it refuses one, stores the value in the MapModel reached through the WindowLink, and
 * repaints only when the sender is that edit or one of its arrows. Enter in an edit runs that
 * edit's handler through RunEditHandler. Apply runs all nine handlers through ApplyOptions with
 * ApplyBtn as sender, so the handlers do not repaint and a single repaint follows. Clicks and
 * Enter reach the handlers through RunHandler.
 */
#include "ui/options_dialog.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "model/map_model.h"
#include "model/rounding.h"
#include "ui/text_conversion.h"
#include "ui/typed_length.h"

namespace zelka {

namespace {

// An edit with its label, which ends just left of it, text right-aligned,
// and starts at labelLeft (after the control before it).
QLineEdit* MakeEdit(QWidget* parent, const char* name, int left, int top, int width, int maxLength,
                    const char* text, const char* label, int labelLeft) {
  // The initial numbers are written with the locale's decimal separator, the
  // one the conversion of the texts expects.
  QString initial = QString::fromLatin1(text);
  // Under a locale whose decimal point is a comma, "1.0" becomes "1,0".
  initial.replace(QLatin1Char('.'), QLocale().decimalPoint());
  auto* edit = new QLineEdit(initial, parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(left, top, width, 21);
  SetMaxTypedLength(edit, maxLength);
  auto* caption = new QLabel(QString::fromLatin1(label), parent);
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The label fills the space from labelLeft to 3 pixels short of the edit. For ZoomEdit (left 35,
  // labelLeft 0) the label is 32 wide, covering x 0 to 31.
  caption->setGeometry(labelLeft, top, left - 3 - labelLeft, 21);
  caption->setBuddy(edit);
  return edit;
}

QToolButton* MakeArrow(QWidget* parent, const QString& name, int left, int top,
                       Qt::ArrowType arrow) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setArrowType(arrow);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  button->setGeometry(left, top, 14, 11);
  return button;
}

// The up and down buttons beside an edit of the "Map" group, named after the
// option ("Zoom" gives ZoomUp and ZoomDn).
void MakeArrows(QLineEdit* edit, const char* option, QToolButton*& up, QToolButton*& down) {
  // For ZoomEdit the arrows sit at x 35 + 30 + 1 = 66. The up arrow is at the edit's top and the
  // down arrow 11 lower, so the two 11-high buttons stand beside the 21-high edit.
  const int left = edit->x() + edit->width() + 1;
  up = MakeArrow(edit->parentWidget(), QString::fromLatin1(option) + "Up", left, edit->y(),
                 Qt::UpArrow);
  down = MakeArrow(edit->parentWidget(), QString::fromLatin1(option) + "Dn", left, edit->y() + 11,
                   Qt::DownArrow);
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const char* title, int top) {
  auto* group = new QGroupBox(QString::fromLatin1(title), parent);
  group->setObjectName(QString::fromLatin1(name));
  group->setGeometry(1, top, 250, 49);
  return group;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int left) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  // Both buttons share the row at y 130, below the image-size row at y 103.
  button->setGeometry(left, 130, 100, 25);
  // Enter on a focused button presses it, as a dialog button does.
  button->setAutoDefault(true);
  return button;
}

}  // namespace

TForm2::TForm2(WindowLink link, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint),
      link_(std::move(link)) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Zelka Options"));
  QFont dialogFont(QStringLiteral("MS Sans Serif"));
  dialogFont.setPixelSize(10);
  setFont(dialogFont);
  // The two 250-wide groups at x 1 fill the 252-wide window.
  setFixedSize(252, 159);
  move(817, 114);

  GroupBox1 = MakeGroup(this, "GroupBox1", "Map", 0);
  ZoomEdit = MakeEdit(GroupBox1, "ZoomEdit", 35, 18, 30, 4, "1.0", "Zoom", 0);
  ScaleEdit = MakeEdit(GroupBox1, "ScaleEdit", 115, 18, 30, 4, "1.0", "Scale", 80);
  LevelsEdit = MakeEdit(GroupBox1, "LevelsEdit", 200, 18, 30, 3, "512", "Levels", 160);
  MakeArrows(ZoomEdit, "Zoom", ZoomUp, ZoomDn);
  MakeArrows(ScaleEdit, "Scale", ScaleUp, ScaleDn);
  MakeArrows(LevelsEdit, "Levels", LevelsUp, LevelsDn);

  GroupBox2 = MakeGroup(this, "GroupBox2", "Section", 48);
  SectStepEdit = MakeEdit(GroupBox2, "SectStepEdit", 37, 17, 40, 5, "0.2", "Step", 0);
  RotAngEdit = MakeEdit(GroupBox2, "RotAngEdit", 118, 17, 40, 5, "3.0", "Angle", 78);
  DepthEdit = MakeEdit(GroupBox2, "DepthEdit", 202, 17, 40, 5, "0.0", "Depth", 159);

  MapWEdit = MakeEdit(this, "MapWEdit", 79, 103, 30, 4, "500", "Image Width", 0);
  MapHEdit = MakeEdit(this, "MapHEdit", 152, 103, 30, 4, "500", "Height", 110);
  PictScaleEdit = MakeEdit(this, "PictScaleEdit", 211, 103, 20, 1, "3", "Grid", 183);

  ApplyBtn = MakeButton(this, "ApplyBtn", "Apply", 23);
  OptCancelBtn = MakeButton(this, "OptCancelBtn", "Cancel", 127);

  // The tab chain runs Cancel, the three image edits, Apply, the Map edits, then the Section
  // edits. The arrows take no focus and are not part of it.
  setTabOrder(OptCancelBtn, MapWEdit);
  setTabOrder(MapWEdit, MapHEdit);
  setTabOrder(MapHEdit, PictScaleEdit);
  setTabOrder(PictScaleEdit, ApplyBtn);
  setTabOrder(ApplyBtn, ZoomEdit);
  setTabOrder(ZoomEdit, ScaleEdit);
  setTabOrder(ScaleEdit, LevelsEdit);
  setTabOrder(LevelsEdit, SectStepEdit);
  setTabOrder(SectStepEdit, RotAngEdit);
  setTabOrder(RotAngEdit, DepthEdit);
  ApplyBtn->setFocus();

  // The filter lets eventFilter catch Esc and Enter in each edit before the edit handles them.
  for (QLineEdit* edit : {ZoomEdit, ScaleEdit, LevelsEdit, SectStepEdit, RotAngEdit, DepthEdit,
                          MapWEdit, MapHEdit, PictScaleEdit}) {
    edit->installEventFilter(this);
  }
  // The buttons are filtered only for an Esc release, which hides the dialog.
  ApplyBtn->installEventFilter(this);
  OptCancelBtn->installEventFilter(this);

  // A fast double-click on an arrow delivers two releases, so each click of
  // it applies the option once.
  const auto bind = [this](QToolButton* button, void (TForm2::*handler)(QObject*)) {
    connect(button, &QToolButton::clicked, this,
            [this, button, handler] { RunHandler([&] { (this->*handler)(button); }); });
  };
  bind(ZoomUp, &TForm2::ZoomEditChange);
  bind(ZoomDn, &TForm2::ZoomEditChange);
  bind(ScaleUp, &TForm2::ScaleChange);
  bind(ScaleDn, &TForm2::ScaleChange);
  bind(LevelsUp, &TForm2::LevelsEditChange);
  bind(LevelsDn, &TForm2::LevelsEditChange);
  // Both buttons go to ApplyBtnClick, which tells them apart by the sender.
  for (QPushButton* button : {ApplyBtn, OptCancelBtn}) {
    connect(button, &QPushButton::clicked, this,
            [this, button] { RunHandler([&] { ApplyBtnClick(button); }); });
  }
}

void TForm2::Repaint(QObject* sender) { link_.formPaint(sender); }

void TForm2::ScaleChange(QObject* sender) {
  auto v = static_cast<float>(TextToFloat(ScaleEdit->text()));
  // Up and Down are inverse factors: 1.0 becomes 1.5 with Up, and 1.5 becomes 1.0 with Down.
  if (sender == ScaleUp) v = static_cast<float>(v * 1.5);
  if (sender == ScaleDn) v = static_cast<float>(v * 2.0 / 3.0);
  ScaleEdit->setText(FixedText(v, 4, 2));
  // The scale in force is the rounded value the edit shows.
  MapModel& model = link_.model();
  model.display.densityScale =
      static_cast<float>(TextToFloat(ScaleEdit->text()) * model.grid.scale);
  // Under ApplyOptions the sender is ApplyBtn, so no repaint happens here.
  if (sender == ScaleEdit || sender == ScaleUp || sender == ScaleDn) Repaint(sender);
}

void TForm2::ZoomEditChange(QObject* sender) {
  MapModel& model = link_.model();
  // The zoom in force comes from the model, not the edit, so a refused value can be replaced by
  // it.
  const float old = model.frame.pixelsPerAngstrom / model.frame.basePixelsPerAngstrom;
  auto v = static_cast<float>(TextToFloat(ZoomEdit->text()));
  if (sender == ZoomUp) v = static_cast<float>(v * 1.25);
  if (sender == ZoomDn) v = static_cast<float>(v * 0.8);
  ZoomEdit->setText(FixedText(v, 4, 2));
  // Zero, a negative value or NaN fails this test, and the edit gets the old zoom back.
  if (v > 0.001f) {
    // The step in pixels follows the zoom: old 1.0, new 1.25 and stepPixels 10 give 12.5.
    if (old > 0) model.frame.stepPixels = v / old * model.frame.stepPixels;
    model.frame.pixelsPerAngstrom = model.frame.basePixelsPerAngstrom * v;
    if (sender == ZoomEdit || sender == ZoomUp || sender == ZoomDn) Repaint(sender);
  } else {
    ZoomEdit->setText(FixedText(old, 4, 2));
  }
}

namespace {

// Layers on each side of the plane for a slab of the given full depth. The
// quotient is rounded to a float before rounding to a whole number, so that
// 1.0 / 2 / 0.2f gives 2.5 and 3 layers. A negative depth gives no layers.
int DepthLayers(double depth, float step) {
  const int layers = RoundHalfAway(static_cast<float>(depth * 0.5 / step));
  return layers > 0 ? layers : 0;
}

// Every repaint samples 2 n + 1 layers; beyond this a slab would block the
// window for minutes, so such a depth or step is refused.
constexpr int MaxDepthLayers = 100;

}  // namespace

void TForm2::SectStepEditChange(QObject* sender) {
  MapModel& model = link_.model();
  auto step = static_cast<float>(TextToFloat(SectStepEdit->text()));
  const double depth = TextToFloat(DepthEdit->text());
  // The negated test also catches NaN.
  if (!(step > 0)) {
    step = 0.1f;
    SectStepEdit->setText(GeneralText(step));
  }
  // With step 0.2, a depth of 40 gives 40 * 0.5 / 0.2 = 100 layers and is taken. A depth of 41
  // gives 102.5, which rounds to 103 and is refused; the model is left unchanged.
  if (DepthLayers(depth, step) > MaxDepthLayers) {
    SectStepEdit->setText(GeneralText(model.display.sectionStep));
    return;
  }
  model.display.sectionStep = step;
  model.frame.stepPixels = model.display.sectionStep / model.frame.angstromPerPixel;
  model.display.depthLayers = DepthLayers(depth, model.display.sectionStep);
  // No repaint follows while the depth gives zero layers.
  if (sender == SectStepEdit && model.display.depthLayers > 0) Repaint(sender);
}

void TForm2::RotAngEditChange(QObject*) {
  // The angle is taken as typed, with no check and no repaint.
  link_.model().display.rotationAngle = static_cast<float>(TextToFloat(RotAngEdit->text()));
}

namespace {

// A zero or negative size would make an empty bitmap, and one beyond
// MaxImageSide a bitmap that may not be allocated: such a value is refused
// and the size in force written back.
bool TakeImageSize(QLineEdit* edit, int& size) {
  // The value is compared as a long long, so an oversized number is refused before it is narrowed
  // to int.
  const long long value = TruncatedInt(TextToFloat(edit->text()));
  if (value < 1 || value > MaxImageSide) {
    edit->setText(GeneralText(size));
    return false;
  }
  size = static_cast<int>(value);
  return true;
}

}  // namespace

void TForm2::MapWEditChange(QObject* sender) {
  MapModel& model = link_.model();
  if (!TakeImageSize(MapWEdit, model.display.imageWidth)) return;
  // The image is resized only after the new size is stored.
  link_.resizeImage();
  if (sender == MapWEdit) Repaint(sender);
}

void TForm2::MapHEditChange(QObject* sender) {
  MapModel& model = link_.model();
  if (!TakeImageSize(MapHEdit, model.display.imageHeight)) return;
  link_.resizeImage();
  if (sender == MapHEdit) Repaint(sender);
}

void TForm2::PictGridEditChange(QObject* sender) {
  MapModel& model = link_.model();
  const int g = TruncatedInt(TextToFloat(PictScaleEdit->text()));
  // A pixel block outside 1 to 10 is refused, and the block in force is shown again.
  if (g >= 1 && g <= 10) {
    model.display.pixelBlock = g;
    if (sender == PictScaleEdit) Repaint(sender);
  } else {
    PictScaleEdit->setText(GeneralText(model.display.pixelBlock));
  }
}

void TForm2::DepthEditChange(QObject* sender) {
  MapModel& model = link_.model();
  auto d = static_cast<float>(TextToFloat(DepthEdit->text()));
  // The negated test turns both a negative depth and NaN into 0.
  if (!(d >= 0)) {
    d = 0;
    DepthEdit->setText(QStringLiteral("0"));
  }
  // The check uses the step in force. Under ApplyOptions, SectStepEditChange has already stored
  // the new step.
  if (DepthLayers(d, model.display.sectionStep) > MaxDepthLayers) {
    DepthEdit->setText(GeneralText(model.display.sectionDepth));
    return;
  }
  model.display.depthLayers = DepthLayers(d, model.display.sectionStep);
  model.display.sectionDepth = d;
  if (sender == DepthEdit) Repaint(sender);
}

void TForm2::LevelsEditChange(QObject* sender) {
  // Up doubles and Down halves by integer division: 3 becomes 1 with Down, and 1 becomes 0, which
  // is then shown as "1".
  long long n = TruncatedInt(TextToFloat(LevelsEdit->text()));
  if (sender == LevelsUp) n = 2 * n;
  if (sender == LevelsDn) n = n / 2;
  // A clamped value writes the bound into the edit and returns without storing it or repainting.
  // For example, 512 with Up gives 1024, and the edit shows "512".
  if (n < 1) {
    LevelsEdit->setText(QStringLiteral("1"));
    return;
  }
  if (n > 512) {
    LevelsEdit->setText(QStringLiteral("512"));
    return;
  }
  MapModel& model = link_.model();
  model.display.colorLevels = static_cast<int>(n);
  LevelsEdit->setText(GeneralText(static_cast<double>(n)));
  if (sender == LevelsEdit || sender == LevelsUp || sender == LevelsDn) Repaint(sender);
}

void TForm2::ApplyOptions(QObject* sender) {
  // SectStepEditChange runs before DepthEditChange, so the depth is checked against the new step.
  // A text that is not a number stops the sequence at that handler, and the later options are not
  // applied.
  ScaleChange(sender);
  ZoomEditChange(sender);
  SectStepEditChange(sender);
  RotAngEditChange(sender);
  MapWEditChange(sender);
  MapHEditChange(sender);
  PictGridEditChange(sender);
  DepthEditChange(sender);
  LevelsEditChange(sender);
  if (sender == ApplyBtn) Repaint(ApplyBtn);
}

void TForm2::ApplyBtnClick(QObject* sender) {
  // Cancel only hides; any text typed into the edits stays there unapplied.
  if (sender == ApplyBtn) ApplyOptions(ApplyBtn);
  hide();
}

void TForm2::ShowOptions() {
  const bool first = !shownBefore_;
  shownBefore_ = true;
  show();
  // "Apply" has the focus when the dialog first opens; later the dialog
  // keeps whichever control had it last.
  if (first) ApplyBtn->setFocus();
  // These lines bring a dialog that is already open to the front.
  raise();
  activateWindow();
}

void TForm2::RunEditHandler(QLineEdit* edit) {
  void (TForm2::*handler)(QObject*) = nullptr;
  if (edit == ScaleEdit) handler = &TForm2::ScaleChange;
  if (edit == ZoomEdit) handler = &TForm2::ZoomEditChange;
  if (edit == LevelsEdit) handler = &TForm2::LevelsEditChange;
  if (edit == SectStepEdit) handler = &TForm2::SectStepEditChange;
  if (edit == RotAngEdit) handler = &TForm2::RotAngEditChange;
  if (edit == MapWEdit) handler = &TForm2::MapWEditChange;
  if (edit == MapHEdit) handler = &TForm2::MapHEditChange;
  if (edit == PictScaleEdit) handler = &TForm2::PictGridEditChange;
  if (edit == DepthEdit) handler = &TForm2::DepthEditChange;
  // The edit is passed as the sender, so the handler repaints for it.
  if (handler) RunHandler([&] { (this->*handler)(edit); });
}

bool TForm2::EditKeyPress(QLineEdit* edit, int key) {
  if (key == Qt::Key_Escape) {
    // Esc takes back the edit's last change before the dialog hides.
    edit->undo();
    OptCancelBtn->setFocus();
    hide();
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // The focus moves to Apply before the edit's option is applied.
    ApplyBtn->setFocus();
    RunEditHandler(edit);
    return true;
  }
  return false;
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Only key presses on the line edits are handled here; key presses on the buttons pass on.
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
      return EditKeyPress(edit, static_cast<QKeyEvent*>(event)->key());
    }
  }
  // ApplyBtnKeyDown: Esc released on "Apply" or "Cancel" hides the dialog.
  if (event->type() == QEvent::KeyRelease && (watched == ApplyBtn || watched == OptCancelBtn) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    hide();
    return true;
  }
  // Every other event takes the default path.
  return QWidget::eventFilter(watched, event);
}

}  // namespace zelka
