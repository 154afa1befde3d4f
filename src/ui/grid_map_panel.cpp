#include "ui/grid_map_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <string>

#include "calc/grid_map.h"
#include "calc/minimum_function.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/options_dialog.h"
#include "ui/panel_widgets.h"
#include "ui/text_conversion.h"

namespace zelka {

namespace {

QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& text, int left, int top,
                        int width) {
  auto* radio = new QRadioButton(text, parent);
  radio->setObjectName(QString::fromLatin1(name));
  radio->setGeometry(left, top, width, 20);
  return radio;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& text, int top) {
  auto* check = new QCheckBox(text, parent);
  check->setObjectName(QString::fromLatin1(name));
  check->setGeometry(16, top, 150, 20);
  return check;
}

}  // namespace

GridMapPanel::GridMapPanel(TForm1& form) : QObject(form.Panel6), form_(form), panel_(form.Panel6) {
  setObjectName(QStringLiteral("GridMapPanel"));
  panel_->setWindowTitle(QStringLiteral("Grid Map"));
  QWidget* content = panel_->widget();
  Label9 =
      MakePanelLabel(content, "Label9", QStringLiteral("GRID-MAP CALCULATION"), 0, 8, 185, true);
  Fobs = MakeRadio(content, "Fobs", QStringLiteral("Fobs "), 16, 36, 150);
  Fcalc = MakeRadio(content, "Fcalc", QStringLiteral("Fcalc"), 16, 60, 150);
  Difference = MakeRadio(content, "Difference", QString(), 16, 86, 20);
  FoScaleEdit = MakePanelEdit(content, "FoScaleEdit", QStringLiteral("1.0"), 36, 84, 36, 0);
  Label10 = MakePanelLabel(content, "Label10", QStringLiteral("* Fobs - Fcalc"), 76, 86, 100);
  Patterson = MakeCheck(content, "Patterson", QStringLiteral("Patterson"), 116);
  SMF = MakeCheck(content, "SMF", QStringLiteral("Symmetry Minimum"), 140);
  Label12 = MakePanelLabel(content, "Label12", QStringLiteral("Grid [A] : "), 16, 176, 60);
  MapGridEdit = MakePanelEdit(content, "MapGridEdit", QStringLiteral("0.15"), 80, 174, 50, 6);
  CalcOk = MakePanelButton(content, "CalcOk", QStringLiteral("Calculate"), 12, 214);
  CalcCancel = MakePanelButton(content, "CalcCancel", QStringLiteral("Cancel"), 98, 214);
  Fobs->setChecked(true);

  for (QObject* watched :
       std::initializer_list<QObject*>{Label10, Label12, FoScaleEdit, MapGridEdit}) {
    watched->installEventFilter(this);
  }
  connect(Patterson, &QCheckBox::clicked, this, [this] { PattersonClick(Patterson); });
  connect(SMF, &QCheckBox::clicked, this, [this] { PattersonClick(SMF); });
  connect(CalcOk, &QPushButton::clicked, this,
          [this] { RunHandler([this] { CalcOkClick(CalcOk); }); });
  connect(CalcCancel, &QPushButton::clicked, this,
          [this] { RunHandler([this] { CalcOkClick(CalcCancel); }); });

  form.FoScaleEdit = FoScaleEdit;
  form.ShowMapGridPanel = [this] { ShowMapGridPanel(); };
}

void GridMapPanel::ShowMapGridPanel() {
  const MapModel& model = form_.Model();
  for (QRadioButton* radio : {Fobs, Fcalc, Difference}) radio->setEnabled(false);
  if (model.reflections.HasFcalc()) Fcalc->setEnabled(true);
  if (model.reflections.HasFobs()) {
    Fobs->setEnabled(true);
    Fobs->setChecked(true);
  } else if (Fcalc->isEnabled()) {
    Fcalc->setChecked(true);
  }
  if (Fobs->isEnabled() && Fcalc->isEnabled()) Difference->setEnabled(true);
  if (!model.reflections.HasPhases()) Patterson->setChecked(true);
  form_.FloatPanel(panel_);
  panel_->activateWindow();
  CalcOk->setFocus();
}

void GridMapPanel::PattersonClick(QObject* sender) {
  if (!form_.Model().reflections.HasPhases() || sender == SMF) Patterson->setChecked(true);
}

void GridMapPanel::Label10Click() { Difference->setChecked(true); }

void GridMapPanel::SetCalculating(bool calculating) {
  if (TForm2* options = form_.Form2) options->setEnabled(!calculating);
  form_.Panel1->setEnabled(!calculating);
  for (QWidget* widget : std::initializer_list<QWidget*>{panel_, CalcOk, CalcCancel}) {
    widget->setEnabled(!calculating);
  }
}

bool GridMapPanel::CalcOkClick(QObject* sender) {
  if (sender == CalcCancel) {
    FoScaleEdit->undo();
    panel_->hide();
    return false;
  }
  MapModel& model = form_.Model();
  model.grid.fobsScale = static_cast<float>(TextToFloat(FoScaleEdit->text()));
  const auto step = static_cast<float>(TextToFloat(MapGridEdit->text()));
  // A spacing that is too fine or too coarse for the cell is refused
  // silently: the typing is undone and the spacing in force is used.
  if (IsGridStepAcceptable(model.crystal.cell(), step)) {
    model.grid.step = step;
  } else {
    MapGridEdit->undo();
  }

  const QString statusBefore = form_.StatusText();
  SetCalculating(true);
  form_.SetStatusText(QStringLiteral(" FFT CALCULATION... "));
  std::string error;
  const bool patterson = Patterson->isChecked();
  int made = 0;
  try {
    made = CalcMapGrid(model, Fobs->isChecked(), Fcalc->isChecked(), Difference->isChecked(),
                       patterson, &error);
    if (made == 1 && SMF->isChecked())
      CalcMinimumFunction(model.grid, model.crystal.symOps, 0, 0, 0, 0);
  } catch (const std::bad_alloc&) {
    error = "not enough memory for the grid map";
    made = 0;
  }
  SetCalculating(false);
  if (made != 1) {
    // The previous map, if any, stays in place and on screen.
    form_.SetStatusText(statusBefore);
    ShowMessage(QStringLiteral("Zelka: %1 ").arg(QString::fromStdString(error)));
    return false;
  }

  form_.GridOnOff->setEnabled(true);
  form_.GridOnOff->setChecked(true);
  form_.NegativOnOff->setEnabled(true);
  form_.NegativOnOff->setChecked(true);
  model.display.densityMode = DensityMode::Grid;
  form_.FurButton->setEnabled(true);
  if (TForm2* options = form_.Form2) {
    model.display.densityScale =
        static_cast<float>(TextToFloat(options->ScaleEdit->text()) * model.grid.scale);
  }
  form_.FormPaint(sender);
  panel_->hide();
  return true;
}

bool GridMapPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress &&
      (watched == Label10 || watched == Label12 || watched == FoScaleEdit)) {
    Label10Click();
  }
  if (event->type() == QEvent::KeyPress && (watched == FoScaleEdit || watched == MapGridEdit)) {
    auto* edit = static_cast<QLineEdit*>(watched);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      edit->undo();
      CalcCancel->setFocus();
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      CalcOk->setFocus();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace zelka
