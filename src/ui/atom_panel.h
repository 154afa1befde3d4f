/// @file
/// @brief Panel3 "Atom": insert, replace and delete atoms, and the image minimum function.
#pragma once

#include <QObject>
#include <QString>

#include "model/atom_list.h"

class QDockWidget;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zelka {

class GridMapPanel;
class TForm1;

/// The label kept from a typed name: at most its first four characters, only
/// those from "0" (code 48) to "~" (code 126); "C" when none is left.
std::string CleanAtomLabel(const QString& name);
/// The leading characters of a label from "A" (code 65) on, at most five.
std::string TypeSymbolOf(const std::string& label);

/// Fills the main window's dock Panel3 and carries its handlers. Created as a
/// child of that dock; sets TForm1's AtomNameEdit, AtomXEdit, AtomYEdit,
/// AtomZEdit, DeleteAtomBtn and CalcIMF. The panel's state lives in TForm1:
/// Panel3Tag (the atom the panel refers to, or -1) and AtomNameEditTag (the
/// change mark).
class AtomPanel : public QObject {
  Q_OBJECT

 public:
  AtomPanel(TForm1& form, GridMapPanel& gridMapPanel);

  /// Any change the user makes to one of the four fields sets the change mark.
  void AtomNameChanged();
  /// "Insert": appends the panel's atom, or replaces the atom it refers to
  /// when the fields were changed. Raises ConversionError for a coordinate
  /// that is not a number, before anything changes.
  void AtomOkClick();
  /// "Delete": removes the atom the panel refers to.
  void DeleteAtomBtnClick();
  /// Esc undoes the last change of the field and hides the panel; Enter inserts.
  /// Returns true when the key was used.
  bool AtomEditKeyPress(QLineEdit* sender, int key);
  /// The image minimum function about the typed position, from a fresh
  /// Patterson map when the map held is not one.
  void CalcIMFClick();

  QLabel* LabelX;
  QLabel* LabelY;
  QLabel* LabelZ;
  QLineEdit* AtomNameEdit;
  QLineEdit* AtomXEdit;
  QLineEdit* AtomYEdit;
  QLineEdit* AtomZEdit;
  QPushButton* AtomOk;
  QPushButton* DeleteAtomBtn;
  QPushButton* CalcIMF;
  QPushButton* AtomCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TForm1& form_;
  GridMapPanel& gridMapPanel_;
  QDockWidget* panel_;
};

}  // namespace zelka
