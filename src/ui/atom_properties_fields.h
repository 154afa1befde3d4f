/// @file
/// @brief The element, occupancy and U fields of the atom panel: they show an
/// atom's values (Ueq for an anisotropic atom) and put typed values into the
/// site that the panel inserts or replaces.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "model/atom_list.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace zelka {

class AtomPropertiesFields : public QObject {
  Q_OBJECT

 public:
  /// Builds the three fields in `content` from `top` down; `edited` runs on
  /// every change the user types, `enter` on Enter in a field, and Esc in a
  /// field undoes the typing and hides `panel`.
  AtomPropertiesFields(QWidget* content, int top, QWidget* panel, std::function<void()> edited,
                       std::function<void()> enter);

  /// Shows the values of a site of a cell (a, b, c, alpha, beta, gamma).
  void showSite(const AtomSite& site, const CellConstants& cell);
  /// Empties the fields: a new atom takes its element from its name,
  /// occupancy 1 and U 0.02 A^2 unless typed.
  void clear();

  /// Puts the typed values into `site`: the element as its type symbol, the
  /// occupancy, and U as Uiso (an anisotropic atom becomes isotropic). Only
  /// the fields the user changed since they were filled count. Raises
  /// ConversionError for a value that is not a number or out of range, or an
  /// element that is not known, before `site` changes.
  void applyTo(AtomSite& site) const;

  QLabel* elementHeading;
  QLabel* occupancyHeading;
  QLabel* uHeading;
  QLineEdit* elementEdit;
  QLineEdit* occupancyEdit;
  QLineEdit* uEdit;

 private:
  bool elementTyped_ = false, occupancyTyped_ = false, uTyped_ = false;
};

}  // namespace zelka
