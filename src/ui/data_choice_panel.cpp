#include "ui/data_choice_panel.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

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

// Where the summary starts, under the fifth line; and the panel's least size.
constexpr int SummaryTop = 214;
constexpr int PanelWidth = 185;
constexpr int PanelHeight = 250;

}  // namespace

DataChoicePanel::DataChoicePanel(QDockWidget& dock) : QObject(&dock), dock_(dock) {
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
  summaryLabel = MakePanelLabel(content, "summaryLabel", QString(), 12, SummaryTop, 0);
  summaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  summaryLabel->hide();
  loadButton = MakePanelButton(content, "loadButton", QStringLiteral("Ok"), 12, SummaryTop);
  cancelButton = MakePanelButton(content, "cancelButton", QStringLiteral("Cancel"), 98, SummaryTop);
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
  // Asked before the panel shows too: the line's own state, not the window's.
  return !partnerBox->isHidden() && partnerBox->isChecked() ? partner_ : QString();
}

void DataChoicePanel::showSummary(const QStringList& lines) {
  QWidget* content = dock_.widget();
  summaryLabel->setText(lines.join(QLatin1Char('\n')));
  summaryLabel->setVisible(!lines.isEmpty());
  // One label line per figure; the width follows the text (FitTextWidths).
  const int height =
      lines.isEmpty() ? 0 : summaryLabel->fontMetrics().lineSpacing() * int(lines.size()) + 4;
  summaryLabel->setGeometry(12, SummaryTop, lines.isEmpty() ? 0 : PanelWidth - 24, height);
  const int buttonsTop = SummaryTop + (lines.isEmpty() ? 0 : height + 8);
  loadButton->move(loadButton->x(), buttonsTop);
  cancelButton->move(cancelButton->x(), buttonsTop);
  content->setMinimumSize(PanelWidth, std::max(PanelHeight, buttonsTop + 36));
  FitTextWidths(content);
  // As much room right of the widened summary as left of it.
  if (!lines.isEmpty())
    content->setMinimumWidth(std::max(content->minimumWidth(), summaryLabel->geometry().right() + 13));
  // The heading stays centred over a panel widened for the summary.
  for (const char* name : {"heading", "hint"})
    if (auto* label = content->findChild<QLabel*>(QString::fromLatin1(name)))
      label->resize(std::max(PanelWidth, content->minimumWidth() - 4), label->height());
  // Shown already (the fifth line ticked or unticked): the window follows.
  if (dock_.isVisible() && dock_.isFloating()) dock_.adjustSize();
}

}  // namespace zelka
