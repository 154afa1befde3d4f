#include "ui/atom_panel.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "calc/minimum_function.h"
#include "ui/grid_map_panel.h"
#include "ui/main_window.h"
#include "ui/panel_widgets.h"
#include "ui/text_conversion.h"

namespace zelka {

std::string CleanAtomLabel(const QString& name) {
  std::string label;
  // Non-ASCII characters are left out too: labels go into fixed-width
  // columns of ASCII files.
  for (QChar c : name.left(4)) {
    if (c.unicode() >= 48 && c.unicode() <= 126) label.push_back(static_cast<char>(c.unicode()));
  }
  return label.empty() ? std::string("C") : label;
}

std::string TypeSymbolOf(const std::string& label) {
  std::string type;
  for (char c : label) {
    if (static_cast<unsigned char>(c) < 65 || type.size() == MaxAtomLabel) break;
    type.push_back(c);
  }
  return type;
}

AtomPanel::AtomPanel(TForm1& form, GridMapPanel& gridMapPanel)
    : QObject(form.Panel3), form_(form), gridMapPanel_(gridMapPanel), panel_(form.Panel3) {
  setObjectName(QStringLiteral("AtomPanel"));
  QWidget* content = panel_->widget();
  LabelX = MakePanelLabel(content, "LabelX", QStringLiteral("X"), 42, 2, 58);
  LabelY = MakePanelLabel(content, "LabelY", QStringLiteral("Y"), 101, 2, 58);
  LabelZ = MakePanelLabel(content, "LabelZ", QStringLiteral("Z"), 160, 2, 58);
  for (QLabel* label : {LabelX, LabelY, LabelZ}) label->setAlignment(Qt::AlignCenter);
  AtomNameEdit = MakePanelEdit(content, "AtomNameEdit", QString(), 2, 20, 38, 5);
  AtomXEdit = MakePanelEdit(content, "AtomXEdit", QString(), 42, 20, 58, 8);
  AtomYEdit = MakePanelEdit(content, "AtomYEdit", QString(), 101, 20, 58, 8);
  AtomZEdit = MakePanelEdit(content, "AtomZEdit", QString(), 160, 20, 58, 8);
  AtomOk = MakePanelButton(content, "AtomOk", QStringLiteral("Insert"), 4, 50, 68);
  DeleteAtomBtn = MakePanelButton(content, "DeleteAtomBtn", QStringLiteral("Delete"), 76, 50, 68);
  AtomCancel = MakePanelButton(content, "AtomCancel", QStringLiteral("Cancel"), 148, 50, 68);
  CalcIMF = MakePanelButton(content, "CalcIMF", QStringLiteral("Calculate Image Minimum Function"),
                            4, 84, 212);
  DeleteAtomBtn->setEnabled(false);

  for (QLineEdit* edit : {AtomNameEdit, AtomXEdit, AtomYEdit, AtomZEdit}) {
    // textEdited: only the user's changes count, not the filling of the panel.
    connect(edit, &QLineEdit::textEdited, this, [this] { AtomNameChanged(); });
    edit->installEventFilter(this);
  }
  connect(AtomOk, &QPushButton::clicked, this, [this] { RunHandler([this] { AtomOkClick(); }); });
  connect(DeleteAtomBtn, &QPushButton::clicked, this, [this] { DeleteAtomBtnClick(); });
  connect(AtomCancel, &QPushButton::clicked, &form, [&form] { form.AtomCancelClick(); });
  connect(CalcIMF, &QPushButton::clicked, this, [this] { RunHandler([this] { CalcIMFClick(); }); });

  form.AtomNameEdit = AtomNameEdit;
  form.AtomXEdit = AtomXEdit;
  form.AtomYEdit = AtomYEdit;
  form.AtomZEdit = AtomZEdit;
  form.DeleteAtomBtn = DeleteAtomBtn;
  form.CalcIMF = CalcIMF;
}

void AtomPanel::AtomNameChanged() { form_.AtomNameEditTag = 1; }

void AtomPanel::AtomOkClick() {
  AtomSite site;
  site.label = CleanAtomLabel(AtomNameEdit->text());
  site.x = static_cast<float>(TextToFloat(AtomXEdit->text()));
  site.y = static_cast<float>(TextToFloat(AtomYEdit->text()));
  site.z = static_cast<float>(TextToFloat(AtomZEdit->text()));
  site.typeSymbol = TypeSymbolOf(site.label);
  site.multiplicity = SiteMultiplicity(form_.Model().crystal.symOps, Vec3f{site.x, site.y, site.z});
  site.occupancy = 1;
  site.uIso = 0.02f;
  site.anisotropic = 0;
  site.uAniso = {};

  AtomList& atoms = form_.Atoms();
  const int target = form_.Panel3Tag;
  if (target < 0 || target >= atoms.count()) {
    AppendSite(atoms, site);
    form_.Panel3Tag = atoms.count() - 1;
    atoms.unsaved = 1;
    form_.AtomsOnOff->setChecked(true);
    form_.FormPaint(AtomOk);
    return;
  }
  // Insert on an unchanged panel leaves the atom alone, with its
  // displacement parameters and occupancy.
  if (form_.AtomNameEditTag != 1) return;
  atoms.sites[static_cast<std::size_t>(target)] = site;
  atoms.unsaved = 1;
  form_.FormPaint(AtomOk);
}

void AtomPanel::DeleteAtomBtnClick() {
  RemoveSite(form_.Atoms(), form_.Panel3Tag);
  form_.FormPaint(DeleteAtomBtn);
  DeleteAtomBtn->setEnabled(false);
  form_.Panel3Tag = -1;
}

bool AtomPanel::AtomEditKeyPress(QLineEdit* sender, int key) {
  if (key == Qt::Key_Escape) {
    sender->undo();
    panel_->hide();
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    RunHandler([this] { AtomOkClick(); });
    return true;
  }
  return false;
}

void AtomPanel::CalcIMFClick() {
  const auto x0 = static_cast<float>(TextToFloat(AtomXEdit->text()));
  const auto y0 = static_cast<float>(TextToFloat(AtomYEdit->text()));
  const auto z0 = static_cast<float>(TextToFloat(AtomZEdit->text()));
  if (!form_.Model().grid.IsPatterson()) {
    gridMapPanel_.Patterson->setChecked(true);
    gridMapPanel_.SMF->setChecked(false);
    // Without a Patterson map there is nothing to work on.
    if (!gridMapPanel_.CalcOkClick(CalcIMF)) return;
  }
  form_.SetStatusText(QStringLiteral(" MINIMUM FUNCTION CALCULATION... "));
  CalcMinimumFunction(form_.Model().grid, form_.Model().crystal.symOps, 1, x0, y0, z0);
  form_.FormPaint(CalcIMF);
}

bool AtomPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (AtomEditKeyPress(static_cast<QLineEdit*>(watched), static_cast<QKeyEvent*>(event)->key()))
      return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace zelka
