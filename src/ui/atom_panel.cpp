#include "ui/atom_panel.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "calc/minimum_function.h"
#include "core/session.h"
#include "model/element_symbol.h"
#include "ui/atom_properties_fields.h"
#include "ui/background_calculation.h"
#include "ui/message_boxes.h"
#include "ui/panel_widgets.h"
#include "ui/text_conversion.h"
#include "ui/view_host.h"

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

AtomPanel::AtomPanel(Session& session, ViewHost& host, QDockWidget& dock)
    : QObject(&dock), session_(session), host_(host), dock_(dock) {
  setObjectName(QStringLiteral("atomPanel"));
  QWidget* content = dock_.widget();
  xHeading = MakePanelLabel(content, "xHeading", QStringLiteral("X"), 42, 2, 58);
  yHeading = MakePanelLabel(content, "yHeading", QStringLiteral("Y"), 101, 2, 58);
  zHeading = MakePanelLabel(content, "zHeading", QStringLiteral("Z"), 160, 2, 58);
  for (QLabel* label : {xHeading, yHeading, zHeading}) label->setAlignment(Qt::AlignCenter);
  nameEdit = MakePanelEdit(content, "nameEdit", QString(), 2, 20, 38, 5);
  xEdit = MakePanelEdit(content, "xEdit", QString(), 42, 20, 58, 8);
  yEdit = MakePanelEdit(content, "yEdit", QString(), 101, 20, 58, 8);
  zEdit = MakePanelEdit(content, "zEdit", QString(), 160, 20, 58, 8);
  insertButton = MakePanelButton(content, "insertButton", QStringLiteral("Insert"), 4, 50, 68);
  deleteButton = MakePanelButton(content, "deleteButton", QStringLiteral("Delete"), 76, 50, 68);
  cancelButton = MakePanelButton(content, "cancelButton", QStringLiteral("Cancel"), 148, 50, 68);
  imageMinimumButton =
      MakePanelButton(content, "imageMinimumButton",
                      QStringLiteral("Calculate Image Minimum Function"), 4, 84, 212);
  deleteButton->setEnabled(false);
  properties = new AtomPropertiesFields(
      content, 116, &dock_, [this] { markEdited(); },
      [this] { RunHandler([this] { insertAtom(); }); });

  for (QLineEdit* edit : {nameEdit, xEdit, yEdit, zEdit}) {
    // textEdited: only the user's changes count, not the filling of the panel.
    connect(edit, &QLineEdit::textEdited, this, [this] { markEdited(); });
    // Esc undoes the typing and hides the panel; Enter inserts. Esc released
    // in a field hides the panel too, also after its press was used elsewhere.
    UndoAndHideOnEscape(edit, &dock_);
    OnKeys(
        edit, QEvent::KeyPress, {Qt::Key_Return, Qt::Key_Enter},
        [this] { RunHandler([this] { insertAtom(); }); }, true);
    OnKeys(
        edit, QEvent::KeyRelease, {Qt::Key_Escape}, [this] { dock_.hide(); }, false);
  }
  connect(insertButton, &QPushButton::clicked, this,
          [this] { RunHandler([this] { insertAtom(); }); });
  connect(deleteButton, &QPushButton::clicked, this, [this] { deleteAtom(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
  connect(imageMinimumButton, &QPushButton::clicked, this,
          [this] { RunHandler([this] { calculateImageMinimum(); }); });
}

void AtomPanel::showAtom(int index) {
  const AtomSite& site = session_.atoms.sites[static_cast<std::size_t>(index)];
  nameEdit->setText(QString::fromStdString(site.label));
  xEdit->setText(FixedText(site.x, 7, 5));
  yEdit->setText(FixedText(site.y, 7, 5));
  zEdit->setText(FixedText(site.z, 7, 5));
  properties->showSite(site, session_.model.crystal.cell());
  edited_ = false;
  deleteButton->setEnabled(true);
  selectedAtom_ = index;
}

void AtomPanel::showPoint(const Vec3f& point) {
  nameEdit->clear();
  xEdit->setText(FixedText(point[0], 7, 5));
  yEdit->setText(FixedText(point[1], 7, 5));
  zEdit->setText(FixedText(point[2], 7, 5));
  properties->clear();
  deleteButton->setEnabled(false);
  selectedAtom_ = -1;
}

void AtomPanel::open() {
  if (!dock_.isVisible()) {
    // A bare structure's Patterson map is made from its atoms.
    imageMinimumButton->setEnabled(session_.model.reflections.HasUsableReflections() ||
                                   session_.atoms.count() > 0);
    host_.showPanel(&dock_);
  }
  dock_.activateWindow();
  nameEdit->setFocus();
}

void AtomPanel::markEdited() { edited_ = true; }

void AtomPanel::insertAtom() {
  AtomSite site;
  site.label = CleanAtomLabel(nameEdit->text());
  site.x = static_cast<float>(TextToFloat(xEdit->text()));
  site.y = static_cast<float>(TextToFloat(yEdit->text()));
  site.z = static_cast<float>(TextToFloat(zEdit->text()));
  site.typeSymbol = TypeSymbolFromLabel(site.label);
  site.multiplicity =
      SiteMultiplicity(session_.model.crystal.symOps, Vec3f{site.x, site.y, site.z});
  site.occupancy = 1;
  site.uIso = 0.02f;
  site.anisotropic = 0;
  site.uAniso = {};

  AtomList& atoms = session_.atoms;
  if (selectedAtom_ < 0 || selectedAtom_ >= atoms.count()) {
    properties->applyTo(site);
    session_.history.Insert(atoms, site);
    selectedAtom_ = atoms.count() - 1;
    host_.showOverlay(Overlay::Atoms);
    host_.requestRepaint();
    return;
  }
  // Insert on an unchanged panel leaves the atom alone, with its
  // displacement parameters and occupancy.
  if (!edited_) return;
  // A replace changes the label and the position; the atom keeps its
  // displacement parameters (isotropic or anisotropic) and occupancy.
  const AtomSite& before = atoms.sites[static_cast<std::size_t>(selectedAtom_)];
  site.occupancy = before.occupancy;
  site.uIso = before.uIso;
  site.uKnown = before.uKnown;
  site.anisotropic = before.anisotropic;
  site.uAniso = before.uAniso;
  site.typeSymbol = before.typeSymbol;
  // A new name of another element ("C3" renamed "N3") takes that element.
  if (const std::string named = TypeSymbolFromLabel(site.label);
      ElementSymbol(named, "") != ElementSymbol(before.typeSymbol, before.label))
    site.typeSymbol = named;
  properties->applyTo(site);
  session_.history.Replace(atoms, selectedAtom_, site);
  host_.requestRepaint();
}

void AtomPanel::deleteAtom() {
  session_.history.Delete(session_.atoms, selectedAtom_);
  host_.requestRepaint();
  deleteButton->setEnabled(false);
  selectedAtom_ = -1;
}

void AtomPanel::cancel() { dock_.hide(); }

void AtomPanel::calculateImageMinimum() {
  const auto x0 = static_cast<float>(TextToFloat(xEdit->text()));
  const auto y0 = static_cast<float>(TextToFloat(yEdit->text()));
  const auto z0 = static_cast<float>(TextToFloat(zEdit->text()));
  // Without a Patterson map there is nothing to work on.
  if (!session_.model.grid.IsPatterson() && !host_.requestPattersonMap()) return;
  const QString statusBefore = host_.statusText();
  host_.setStatusText(QStringLiteral(" MINIMUM FUNCTION CALCULATION... "));
  // Calculated on a copy of the Patterson map: a Cancel leaves the map held
  // and shown as it was.
  GridMap grid = session_.model.grid;
  const std::vector<SymOp> ops = session_.model.crystal.symOps;
  Status made = Cancellation();
  const BackgroundOutcome outcome = RunInBackground(
      host_.dialogParent(), QStringLiteral("Calculating the image minimum function..."),
      [&](const CalcProgress& progress) {
        made = CalcMinimumFunction(grid, ops, MinimumFunction::Image, {x0, y0, z0}, progress);
        return !made.cancelled();
      });
  if (outcome == BackgroundOutcome::Cancelled || !made) {
    host_.setStatusText(statusBefore);
    if (outcome == BackgroundOutcome::Finished && !made.cancelled())
      ShowMessage(QStringLiteral("Zelka: %1 ").arg(ReasonText(made.reason())));
    return;
  }
  session_.model.grid = std::move(grid);
  if (session_.map) {
    session_.map->minimum = MinimumFunction::Image;
    session_.map->imageCentre = {x0, y0, z0};
  }
  host_.requestRepaint();
}

}  // namespace zelka
