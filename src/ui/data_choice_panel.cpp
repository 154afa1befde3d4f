#include "ui/data_choice_panel.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "ui/panel_widgets.h"

namespace zelka {

namespace {

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, int top) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(40, top, 120, 20);
  box->setEnabled(false);
  return box;
}

}  // namespace

DataChoicePanel::DataChoicePanel(QDockWidget& dock) : QObject(&dock) {
  setObjectName(QStringLiteral("dataChoicePanel"));
  dock.setWindowTitle(QStringLiteral("Load Data"));
  QWidget* content = dock.widget();
  MakePanelLabel(content, "heading", QStringLiteral("AVAILABLE DATA"), 0, 8, 185, true);
  MakePanelLabel(content, "hint", QStringLiteral("(uncheck to skip)"), 0, 26, 185)
      ->setAlignment(Qt::AlignCenter);
  latticeBox = MakeCheckBox(content, "latticeBox", QStringLiteral("Lattice"), 62);
  symmetryBox = MakeCheckBox(content, "symmetryBox", QStringLiteral("Symmetry"), 94);
  atomsBox = MakeCheckBox(content, "atomsBox", QStringLiteral("Atoms"), 126);
  reflectionsBox = MakeCheckBox(content, "reflectionsBox", QStringLiteral("Reflections"), 158);
  partnerBox = MakeCheckBox(content, "partnerBox", QString(), 186);
  partnerBox->setGeometry(12, 186, 170, 20);
  partnerBox->hide();
  loadButton = MakePanelButton(content, "loadButton", QStringLiteral("Ok"), 12, 214);
  cancelButton = MakePanelButton(content, "cancelButton", QStringLiteral("Cancel"), 98, 214);
  loadButton->setDefault(true);
}

void DataChoicePanel::offer(const DataGroups& available) {
  const std::pair<QCheckBox*, bool> boxes[] = {{latticeBox, available.lattice},
                                               {symmetryBox, available.symmetry},
                                               {atomsBox, available.atoms},
                                               {reflectionsBox, available.reflections}};
  for (auto [box, offered] : boxes) {
    box->setEnabled(offered);
    box->setChecked(offered);
  }
}

DataGroups DataChoicePanel::chosen() const {
  DataGroups groups;
  groups.lattice = latticeBox->isChecked();
  groups.symmetry = symmetryBox->isChecked();
  groups.atoms = atomsBox->isChecked();
  groups.reflections = reflectionsBox->isChecked();
  return groups;
}

}  // namespace zelka

namespace zelka {

void DataChoicePanel::offerPartner(const QString& path) {
  partner_ = path;
  partnerBox->setText(QStringLiteral("Reflections from ") + QFileInfo(path).fileName());
  partnerBox->setToolTip(path);
  partnerBox->setEnabled(!path.isEmpty());
  partnerBox->setChecked(!path.isEmpty());
  partnerBox->setVisible(!path.isEmpty());
}

QString DataChoicePanel::chosenPartner() const {
  return partnerBox->isVisible() && partnerBox->isChecked() ? partner_ : QString();
}

}  // namespace zelka
