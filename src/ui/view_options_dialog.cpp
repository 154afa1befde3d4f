/*
 * Builds the floating options dialog at fixed pixel positions and turns each typed option into
 * session and model state. The constructor lays out the Map and Section rows, the image row, the
 * figure-options box and the buttons, then wires keys, arrows and buttons to the apply functions,
 * each run inside RunHandler. Each apply function reads its edit through TextToFloat, nudges or
 * checks the value, writes the edit back with the value taken or the one in force, stores it in
 * session_.settings and session_.model, and asks host_ for a repaint only when told to. accept
 * checks every text before applying anything.
 */
#include "ui/view_options_dialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <utility>

#include "model/map_model.h"
#include "model/rounding.h"
#include "ui/panel_widgets.h"
#include "ui/section_look_box.h"
#include "core/session.h"
#include "ui/text_conversion.h"
#include "ui/typed_length.h"
#include "ui/view_host.h"

namespace zelka {

namespace {

// An edit with its label, which ends just left of it, text right-aligned,
// and starts at labelLeft (after the control before it).
QLineEdit* MakeEdit(QWidget* parent, const char* name, int left, int top, int width, int maxLength,
                    const char* text, const char* label, int labelLeft) {
  // The initial numbers are written with the locale's decimal separator, the
  // one the conversion of the texts expects.
  QString initial = QString::fromLatin1(text);
  // Under a comma locale the literal "1.0" becomes "1,0", so the initial texts read back exactly
  // as typed ones would.
  initial.replace(QLatin1Char('.'), QLocale().decimalPoint());
  auto* edit = new QLineEdit(initial, parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(left, top, width, 21);
  // Only typing and pasting are bounded; texts written back by the apply functions or showSettings
  // may be longer and stay whole.
  SetMaxTypedLength(edit, maxLength);
  ShowStartOfText(edit);
  auto* caption = new QLabel(QString::fromLatin1(label), parent);
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The label fills the gap from labelLeft to three pixels left of the edit: for Scale, 115 - 3 -
  // 80 = 32 pixels wide.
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
  // With no focus policy, clicking an arrow leaves the keyboard focus in the edit where the user
  // was typing.
  button->setFocusPolicy(Qt::NoFocus);
  // Two 11-pixel arrows stacked, the lower one 11 below the upper, cover the 21-pixel edit height
  // with one pixel to spare.
  button->setGeometry(left, top, 14, 11);
  return button;
}

// The up and down buttons beside an edit of the "Map" group, named after the
// option ("Zoom" gives zoomUp and zoomDown).
void MakeArrows(QLineEdit* edit, const char* option, QToolButton*& up, QToolButton*& down) {
  // The arrows start one pixel right of the edit: for zoomEdit, 35 + 30 + 1 = 66 in the group's
  // coordinates.
  const int left = edit->x() + edit->width() + 1;
  // The arrows share the edit's parent, so both use the group's coordinates.
  up = MakeArrow(edit->parentWidget(), QString::fromLatin1(option) + "Up", left, edit->y(),
                 Qt::UpArrow);
  down = MakeArrow(edit->parentWidget(), QString::fromLatin1(option) + "Down", left, edit->y() + 11,
                   Qt::DownArrow);
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const char* title, int top) {
  auto* group = new QGroupBox(QString::fromLatin1(title), parent);
  group->setObjectName(QString::fromLatin1(name));
  // Each group spans 250 of the dialog's 252 pixels; the Section group, placed at 48, overlaps the
  // 49-pixel Map group by one pixel.
  group->setGeometry(1, top, 250, 49);
  return group;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int left) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  // Apply and Cancel share the row at y 130; the reset button is placed on its own below the
  // figure options.
  button->setGeometry(left, 130, 100, 25);
  // Enter on a focused button presses it, as a dialog button does.
  button->setAutoDefault(true);
  return button;
}

}  // namespace

// A top-level window with dialog decoration and only a close button, kept above other windows, and
// hinted as fixed-size.
ViewOptionsDialog::ViewOptionsDialog(Session& session, ViewHost& host, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint),
      session_(session),
      host_(host) {
  setObjectName(QStringLiteral("viewOptionsDialog"));
  setWindowTitle(QStringLiteral("Zelka Options"));
  QFont dialogFont(QStringLiteral("MS Sans Serif"));
  dialogFont.setPixelSize(10);
  setFont(dialogFont);
  move(817, 114);
  // The figure options sit below the nine view options.
  lookBox = new SectionLookBox(this);
  lookBox->setObjectName(QStringLiteral("lookBox"));
  // The height follows the figure box: 193 pixels of fixed controls plus the box, so a 100-pixel
  // box gives a 252 x 293 dialog with the reset button ending 5 pixels above the bottom.
  const int lookHeight = lookBox->sizeHint().height();
  lookBox->setGeometry(4, 159, 244, lookHeight);
  lookBox->setLook(session_.settings.look);
  setFixedSize(252, 193 + lookHeight);

  mapGroup = MakeGroup(this, "mapGroup", "Map", 0);
  zoomEdit = MakeEdit(mapGroup, "zoomEdit", 35, 18, 30, 4, "1.0", "Zoom", 0);
  scaleEdit = MakeEdit(mapGroup, "scaleEdit", 115, 18, 30, 4, "1.0", "Scale", 80);
  levelsEdit = MakeEdit(mapGroup, "levelsEdit", 200, 18, 30, 3, "512", "Levels", 160);
  MakeArrows(zoomEdit, "zoom", zoomUp, zoomDown);
  MakeArrows(scaleEdit, "scale", scaleUp, scaleDown);
  MakeArrows(levelsEdit, "levels", levelsUp, levelsDown);

  sectionGroup = MakeGroup(this, "sectionGroup", "Section", 48);
  stepEdit = MakeEdit(sectionGroup, "stepEdit", 37, 17, 40, 5, "0.2", "Step", 0);
  angleEdit = MakeEdit(sectionGroup, "angleEdit", 118, 17, 40, 5, "3.0", "Angle", 78);
  depthEdit = MakeEdit(sectionGroup, "depthEdit", 202, 17, 40, 5, "0.0", "Depth", 159);

  widthEdit = MakeEdit(this, "widthEdit", 61, 103, 30, 4, "500", "Image Width", 0);
  heightEdit = MakeEdit(this, "heightEdit", 131, 103, 30, 4, "500", "Height", 94);
  pixelBlockEdit = MakeEdit(this, "pixelBlockEdit", 225, 103, 20, 1, "3", "Pixel block", 164);

  applyButton = MakeButton(this, "applyButton", "Apply", 23);
  cancelButton = MakeButton(this, "cancelButton", "Cancel", 127);
  resetButton = new QPushButton(QStringLiteral("Reset to defaults"), this);
  resetButton->setObjectName(QStringLiteral("resetButton"));
  resetButton->setGeometry(23, 163 + lookHeight, 204, 25);
  // Reset runs inside RunHandler because applyAll raises ConversionError on an edit that holds no
  // number.
  connect(resetButton, &QPushButton::clicked, this, [this] { RunHandler([this] { resetToDefaults(); }); });

  // Tab runs from Cancel through the image row to Apply, then through the Map row and the Section
  // row.
  setTabOrder(cancelButton, widthEdit);
  setTabOrder(widthEdit, heightEdit);
  setTabOrder(heightEdit, pixelBlockEdit);
  setTabOrder(pixelBlockEdit, applyButton);
  setTabOrder(applyButton, zoomEdit);
  setTabOrder(zoomEdit, scaleEdit);
  setTabOrder(scaleEdit, levelsEdit);
  setTabOrder(levelsEdit, stepEdit);
  setTabOrder(stepEdit, angleEdit);
  setTabOrder(angleEdit, depthEdit);
  applyButton->setFocus();

  // Enter in an edit applies its option on its own; Esc undoes the typing and hides.
  const std::pair<QLineEdit*, std::function<void()>> options[] = {
      {zoomEdit, [this] { applyZoom(Nudge::None, Repaint::Yes); }},
      {scaleEdit, [this] { applyScale(Nudge::None, Repaint::Yes); }},
      {levelsEdit, [this] { applyLevels(Nudge::None, Repaint::Yes); }},
      {stepEdit, [this] { applySectionStep(Repaint::Yes); }},
      {angleEdit, [this] { applyRotationAngle(); }},
      {depthEdit, [this] { applyDepth(Repaint::Yes); }},
      {widthEdit, [this] { applyImageWidth(Repaint::Yes); }},
      {heightEdit, [this] { applyImageHeight(Repaint::Yes); }},
      {pixelBlockEdit, [this] { applyPixelBlock(Repaint::Yes); }},
  };
  // Each edit gets its own Enter, so Enter applies only that option with a repaint; text in the
  // other edits waits for a later apply.
  for (const auto& [edit, apply] : options) {
    OnKeys(
        edit, QEvent::KeyPress, {Qt::Key_Escape},
        [this, edit = edit] {
          // undo drops the unapplied typing; focus goes to Cancel first, so the next showDialog,
          // which keeps the last focus, opens on Cancel.
          edit->undo();
          cancelButton->setFocus();
          hide();
        },
        true);
    OnKeys(
        edit, QEvent::KeyPress, {Qt::Key_Return, Qt::Key_Enter},
        [this, apply = apply] {
          // Focus moves to Apply before the option is applied, so a further Enter reaches the
          // auto-default Apply button and applies everything.
          applyButton->setFocus();
          RunHandler(apply);
        },
        true);
  }
  // Esc released on "Apply" or "Cancel" hides the dialog.
  for (QPushButton* button : {applyButton, cancelButton})
    OnKeys(
        button, QEvent::KeyRelease, {Qt::Key_Escape}, [this] { hide(); }, true);

  // A fast double-click on an arrow delivers two releases, so each click of
  // it applies the option once.
  const auto bind = [this](QToolButton* button, auto apply) {
    // Each apply lambda takes the dialog as a parameter, so the arrows are bound through one
    // generic helper.
    connect(button, &QToolButton::clicked, this,
            [this, apply] { RunHandler([&] { apply(*this); }); });
  };
  bind(zoomUp, [](ViewOptionsDialog& d) { d.applyZoom(Nudge::Up, Repaint::Yes); });
  bind(zoomDown, [](ViewOptionsDialog& d) { d.applyZoom(Nudge::Down, Repaint::Yes); });
  bind(scaleUp, [](ViewOptionsDialog& d) { d.applyScale(Nudge::Up, Repaint::Yes); });
  bind(scaleDown, [](ViewOptionsDialog& d) { d.applyScale(Nudge::Down, Repaint::Yes); });
  bind(levelsUp, [](ViewOptionsDialog& d) { d.applyLevels(Nudge::Up, Repaint::Yes); });
  bind(levelsDown, [](ViewOptionsDialog& d) { d.applyLevels(Nudge::Down, Repaint::Yes); });
  // accept raises when any field is refused, so it runs inside RunHandler; cancel only hides and
  // runs directly.
  connect(applyButton, &QPushButton::clicked, this, [this] { RunHandler([this] { accept(); }); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
}

void ViewOptionsDialog::repaintIf(Repaint repaint) {
  if (repaint == Repaint::Yes) host_.requestRepaint();
}

void ViewOptionsDialog::applyScale(Nudge nudge, Repaint repaint) {
  // Up multiplies by 1.5 and down by 2/3, so an up then a down returns to the start before
  // rounding: 1.0 to 1.5 to 1.0.
  auto v = static_cast<float>(TextToFloat(scaleEdit->text()));
  if (nudge == Nudge::Up) v = static_cast<float>(v * 1.5);
  if (nudge == Nudge::Down) v = static_cast<float>(v * 2.0 / 3.0);
  scaleEdit->setText(FixedText(v, 4, 2));
  // The scale in force is the rounded value the edit shows.
  session_.settings.options.view.scale = TextToFloat(scaleEdit->text());
  SetDensityScale(session_.model, session_.settings.options.view.scale);
  repaintIf(repaint);
}

void ViewOptionsDialog::applyZoom(Nudge nudge, Repaint repaint) {
  MapModel& model = session_.model;
  // The zoom in force is recovered from the frame, pixelsPerAngstrom over the unzoomed base, not
  // read from the settings.
  const float old = model.frame.pixelsPerAngstrom / model.frame.basePixelsPerAngstrom;
  auto v = static_cast<float>(TextToFloat(zoomEdit->text()));
  // Up by 1.25 and down by 0.8 are exact inverses: 1.0 to 1.25 and back to 1.0.
  if (nudge == Nudge::Up) v = static_cast<float>(v * 1.25);
  if (nudge == Nudge::Down) v = static_cast<float>(v * 0.8);
  zoomEdit->setText(FixedText(v, 4, 2));
  // A zero or negative zoom is refused and the edit shows the zoom in force again.
  if (v > 0.001f) {
    // The plane step in pixels scales with the zoom: from 1.0 to 2.0 a 5-pixel step becomes 10; a
    // zero ratio in force would divide by zero, so the step is then left as it is.
    if (old > 0) model.frame.stepPixels = v / old * model.frame.stepPixels;
    model.frame.pixelsPerAngstrom = model.frame.basePixelsPerAngstrom * v;
    session_.settings.options.view.zoom = v;
    repaintIf(repaint);
  } else {
    zoomEdit->setText(FixedText(old, 4, 2));
  }
}

namespace {

// A zero or negative size would make an empty bitmap, and one beyond
// MaxImageSide a bitmap that may not be allocated: such a value is refused
// and the size in force written back.
bool TakeImageSize(QLineEdit* edit, int& size) {
  // The range is checked on the long long before narrowing, so a huge text cannot wrap into range.
  const long long value = TruncatedInt(TextToFloat(edit->text()));
  if (value < 1 || value > MaxImageSide) {
    edit->setText(GeneralText(size));
    return false;
  }
  size = static_cast<int>(value);
  return true;
}

}  // namespace

void ViewOptionsDialog::applySectionStep(Repaint repaint) {
  MapModel& model = session_.model;
  auto step = static_cast<float>(TextToFloat(stepEdit->text()));
  // The layers follow from the depth as typed, applied or not.
  const double depth = TextToFloat(depthEdit->text());
  // The negated test also catches NaN; a non-positive step becomes 0.1, is shown, and still goes
  // through the layer check below.
  if (!(step > 0)) {
    step = 0.1f;
    stepEdit->setText(GeneralText(step));
  }
  // Too many layers for the depth: the edit shows the step in force and nothing changes.
  if (DepthLayers(depth, step) > MaxDepthLayers) {
    stepEdit->setText(GeneralText(model.display.sectionStep));
    return;
  }
  model.display.sectionStep = step;
  session_.settings.options.view.step = step;
  // The step in pixels is Angstrom step over Angstrom per pixel: 0.2 / 0.05 = 4 pixels.
  model.frame.stepPixels = model.display.sectionStep / model.frame.angstromPerPixel;
  model.display.depthLayers = DepthLayers(depth, model.display.sectionStep);
  // With no layers nothing is repainted, even when a repaint was asked for.
  if (model.display.depthLayers > 0) repaintIf(repaint);
}

// Any number is taken, with no range check, and no repaint is asked for.
void ViewOptionsDialog::applyRotationAngle() {
  const auto angle = static_cast<float>(TextToFloat(angleEdit->text()));
  session_.model.display.rotationAngle = angle;
  session_.settings.options.rotationAngle = angle;
}

// Model, settings and edit are written together, so the edit shows the angle in force with no
// apply needed.
void ViewOptionsDialog::setRotationAngle(int degrees) {
  session_.model.display.rotationAngle = static_cast<float>(degrees);
  session_.settings.options.rotationAngle = static_cast<float>(degrees);
  angleEdit->setText(GeneralText(degrees));
}

void ViewOptionsDialog::applyImageSide(QLineEdit* edit, int& side, int& optionSide,
                                       Repaint repaint) {
  // side is the model's display field; on refusal TakeImageSize has already written that side back
  // into the edit.
  if (!TakeImageSize(edit, side)) return;
  optionSide = side;
  // The window is resized only after both the model and the options hold the new side, since the
  // host reads the display options.
  host_.resizeSectionView();
  repaintIf(repaint);
}

void ViewOptionsDialog::applyImageWidth(Repaint repaint) {
  applyImageSide(widthEdit, session_.model.display.imageWidth, session_.settings.options.imageWidth,
                 repaint);
}

void ViewOptionsDialog::applyImageHeight(Repaint repaint) {
  applyImageSide(heightEdit, session_.model.display.imageHeight, session_.settings.options.imageHeight,
                 repaint);
}

// Only the settings change; the model and the window are left for the view to be prepared.
void ViewOptionsDialog::applyImageSize() {
  // Read both before either takes effect: a text that is no number changes nothing.
  const long long width = TruncatedInt(TextToFloat(widthEdit->text()));
  const long long height = TruncatedInt(TextToFloat(heightEdit->text()));
  // An empty, negative or oversized bitmap can only fail: such a size keeps the last one.
  if (width >= 1 && width <= MaxImageSide) session_.settings.options.imageWidth = static_cast<int>(width);
  if (height >= 1 && height <= MaxImageSide)
    session_.settings.options.imageHeight = static_cast<int>(height);
}

void ViewOptionsDialog::applyPixelBlock(Repaint repaint) {
  MapModel& model = session_.model;
  // Accepted range is 1 to 10; any other value leaves the model and shows the block size in force.
  const int g = TruncatedInt(TextToFloat(pixelBlockEdit->text()));
  if (g >= 1 && g <= 10) {
    model.display.pixelBlock = g;
    session_.settings.options.view.pixelBlock = g;
    repaintIf(repaint);
  } else {
    pixelBlockEdit->setText(GeneralText(model.display.pixelBlock));
  }
}

void ViewOptionsDialog::applyDepth(Repaint repaint) {
  MapModel& model = session_.model;
  auto d = static_cast<float>(TextToFloat(depthEdit->text()));
  // A negative depth, or NaN, becomes 0 and the edit shows "0".
  if (!(d >= 0)) {
    d = 0;
    depthEdit->setText(QStringLiteral("0"));
  }
  // The layer check uses the step in force, whereas applySectionStep checks against the typed
  // depth.
  if (DepthLayers(d, model.display.sectionStep) > MaxDepthLayers) {
    depthEdit->setText(GeneralText(model.display.sectionDepth));
    return;
  }
  model.display.depthLayers = DepthLayers(d, model.display.sectionStep);
  model.display.sectionDepth = d;
  session_.settings.options.view.depth = d;
  repaintIf(repaint);
}

void ViewOptionsDialog::applyLevels(Nudge nudge, Repaint repaint) {
  // Up doubles and down halves with integer division: 3 down gives 1, and 1 down gives 0, which
  // only writes "1" back and leaves the levels in force; 512 up gives 1024, which writes "512"
  // back and changes nothing.
  long long n = TruncatedInt(TextToFloat(levelsEdit->text()));
  if (nudge == Nudge::Up) n = 2 * n;
  if (nudge == Nudge::Down) n = n / 2;
  if (n < 1) {
    levelsEdit->setText(QStringLiteral("1"));
    return;
  }
  if (n > 512) {
    levelsEdit->setText(QStringLiteral("512"));
    return;
  }
  session_.model.display.colorLevels = static_cast<int>(n);
  session_.settings.options.view.colorLevels = static_cast<int>(n);
  // The edit shows the whole number taken, not the text typed.
  levelsEdit->setText(GeneralText(static_cast<double>(n)));
  repaintIf(repaint);
}

// The step is applied before the depth, so its layer check reads the typed depth and the depth
// check then uses the new step. A text that raises stops the run, leaving the options before it
// applied, which is why accept checks every text first.
void ViewOptionsDialog::applyAll(Repaint repaint) {
  applyScale(Nudge::None, Repaint::No);
  applyZoom(Nudge::None, Repaint::No);
  applySectionStep(Repaint::No);
  applyRotationAngle();
  applyImageWidth(Repaint::No);
  applyImageHeight(Repaint::No);
  applyPixelBlock(Repaint::No);
  applyDepth(Repaint::No);
  applyLevels(Nudge::None, Repaint::No);
  repaintIf(repaint);
}

void ViewOptionsDialog::accept() {
  // Every field that is not a number is named in one message, and then none
  // of the fields is applied.
  const std::pair<QLineEdit*, const char*> fields[] = {
      {zoomEdit, "Zoom"},   {scaleEdit, "Scale"},       {levelsEdit, "Levels"},
      {stepEdit, "Step"},   {angleEdit, "Angle"},       {depthEdit, "Depth"},
      {widthEdit, "Image Width"}, {heightEdit, "Height"}, {pixelBlockEdit, "Grid"}};
  // Messages from all refused fields are gathered before any is reported.
  QStringList refused;
  for (const auto& [edit, caption] : fields) {
    try {
      // The value is discarded; the call only tells whether the text converts.
      TextToFloat(edit->text());
    } catch (const ConversionError& error) {
      refused << QStringLiteral("%1: %2").arg(QLatin1String(caption), QString::fromUtf8(error.what()));
    }
  }
  const Result<SectionLook> look = lookBox->look();
  if (!look) refused << QString::fromStdString(look.reason());
  // One ConversionError with a line per refused field; the dialog stays open and nothing is
  // applied.
  if (!refused.isEmpty()) throw ConversionError(refused.join(QLatin1Char('\n')).toStdString());
  // The figure options are stored before applyAll, so its single repaint already uses them.
  session_.settings.look = *look;
  applyAll(Repaint::Yes);
  hide();
}

void ViewOptionsDialog::cancel() { hide(); }

void ViewOptionsDialog::showDialog() {
  const bool first = !shownBefore_;
  shownBefore_ = true;
  FitTextWidths(this);
  // After the texts are fitted the fixed size never falls below the dialog's minimum size.
  setFixedSize(size().expandedTo(minimumSize()));
  show();
  // "Apply" has the focus when the dialog first opens; later the dialog
  // keeps whichever control had it last.
  if (first) applyButton->setFocus();
  // Raising and activating bring a dialog that is already open in front of the main window.
  raise();
  activateWindow();
}

// Writes only the edits and the figure box; nothing is applied until an apply runs.
void ViewOptionsDialog::showSettings() {
  const WindowOptions& options = session_.settings.options;
  zoomEdit->setText(FloatText(options.view.zoom));
  scaleEdit->setText(GeneralText(options.view.scale));
  levelsEdit->setText(GeneralText(options.view.colorLevels));
  stepEdit->setText(FloatText(options.view.step));
  angleEdit->setText(FloatText(options.rotationAngle));
  depthEdit->setText(FloatText(options.view.depth));
  widthEdit->setText(GeneralText(options.imageWidth));
  heightEdit->setText(GeneralText(options.imageHeight));
  pixelBlockEdit->setText(GeneralText(options.view.pixelBlock));
  lookBox->setLook(session_.settings.look);
}

void ViewOptionsDialog::showImageSize() {
  widthEdit->setText(GeneralText(session_.settings.options.imageWidth));
  heightEdit->setText(GeneralText(session_.settings.options.imageHeight));
}

// The settings are reset first, the edits rewritten from them, and applyAll then reads those edits
// into the model with one repaint.
void ViewOptionsDialog::resetToDefaults() {
  session_.settings.ResetOptions();
  showSettings();
  applyAll(Repaint::Yes);
}

// Esc reaching the dialog itself hides it without undoing unapplied text; other keys get the
// default handling.
void ViewOptionsDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace zelka
