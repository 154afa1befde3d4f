#include "ui/atom_properties_fields.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

#include "model/displacement.h"
#include "model/element_symbol.h"
#include "ui/panel_widgets.h"
#include "ui/text_conversion.h"

namespace zelka {

AtomPropertiesFields::AtomPropertiesFields(QWidget* content, int top, QWidget* panel,
                                           std::function<void()> edited,
                                           std::function<void()> enter)
    : QObject(content) {
  setObjectName(QStringLiteral("atomPropertiesFields"));
  elementHeading = MakePanelLabel(content, "elementHeading", QStringLiteral("Element"), 2, top, 58);
  occupancyHeading =
      MakePanelLabel(content, "occupancyHeading", QStringLiteral("Occupancy"), 62, top, 76);
  uHeading = MakePanelLabel(content, "uHeading", QStringLiteral("U (A^2)"), 140, top, 78);
  elementEdit = MakePanelEdit(content, "elementEdit", QString(), 2, top + 18, 58, 5);
  occupancyEdit = MakePanelEdit(content, "occupancyEdit", QString(), 62, top + 18, 76, 8);
  uEdit = MakePanelEdit(content, "uEdit", QString(), 140, top + 18, 78, 8);
  content->setMinimumHeight(std::max(content->minimumHeight(), top + 42));

  const std::pair<QLineEdit*, bool*> fields[] = {
      {elementEdit, &elementTyped_}, {occupancyEdit, &occupancyTyped_}, {uEdit, &uTyped_}};
  for (auto [edit, typed] : fields) {
    connect(edit, &QLineEdit::textEdited, this, [typed = typed, edited] {
      *typed = true;
      edited();
    });
    UndoAndHideOnEscape(edit, panel);
    OnKeys(edit, QEvent::KeyPress, {Qt::Key_Return, Qt::Key_Enter}, enter, true);
  }
}

void AtomPropertiesFields::showSite(const AtomSite& site, const CellConstants& cell) {
  elementEdit->setText(QString::fromStdString(ElementSymbol(site.typeSymbol, site.label)));
  occupancyEdit->setText(FixedText(site.occupancy, 7, 4));
  const double u = site.anisotropic ? EquivalentIsotropicU(cell, site.uAniso) : site.uIso;
  uEdit->setText(site.uKnown || site.anisotropic ? FixedText(u, 7, 4) : QString());
  for (QLineEdit* edit : {elementEdit, occupancyEdit, uEdit}) ShowStartOfText(edit);
  elementTyped_ = occupancyTyped_ = uTyped_ = false;
}

void AtomPropertiesFields::clear() {
  for (QLineEdit* edit : {elementEdit, occupancyEdit, uEdit}) edit->clear();
  elementTyped_ = occupancyTyped_ = uTyped_ = false;
}

void AtomPropertiesFields::applyTo(AtomSite& site) const {
  std::string element;
  const QString typedElement = elementEdit->text().trimmed();
  if (elementTyped_ && !typedElement.isEmpty()) {
    element = ElementSymbol(typedElement.toStdString(), "");
    if (element.empty() || element.size() != static_cast<std::size_t>(typedElement.size()))
      throw ConversionError(
          QStringLiteral("'%1' is not a chemical element").arg(typedElement).toStdString());
  }
  double occupancy = site.occupancy;
  if (occupancyTyped_ && !occupancyEdit->text().trimmed().isEmpty()) {
    occupancy = TextToFloat(occupancyEdit->text());
    if (!(occupancy > 0 && occupancy <= 1))
      throw ConversionError(QStringLiteral("The occupancy must be above 0 and at most 1, not %1")
                                .arg(occupancyEdit->text().trimmed())
                                .toStdString());
  }
  double u = site.uIso;
  const bool newU = uTyped_ && !uEdit->text().trimmed().isEmpty();
  if (newU) {
    u = TextToFloat(uEdit->text());
    if (!(u > 0 && u <= 1))
      throw ConversionError(QStringLiteral("U must be above 0 and at most 1 A^2, not %1")
                                .arg(uEdit->text().trimmed())
                                .toStdString());
  }
  if (!element.empty()) site.typeSymbol = element;
  site.occupancy = static_cast<float>(occupancy);
  if (newU) {
    site.uIso = static_cast<float>(u);
    site.uKnown = 1;
    site.anisotropic = 0;
    site.uAniso = {};
  }
}

}  // namespace zelka
