/// @file
/// @brief The "Atom" panel: insert, replace and delete atoms, and the image minimum function.
#pragma once

#include <QObject>
#include <QString>
#include <string>

#include "model/vec.h"

class QDockWidget;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zelka {
class AtomPropertiesFields;
class ViewHost;
struct Session;

/// The label kept from a typed name: at most its first four characters, only
/// those from "0" (code 48) to "~" (code 126); "C" when none is left.
std::string CleanAtomLabel(const QString& name);

/// Fills its dock's content widget and carries its handlers; a child of the
/// dock. It refers to one atom of the session's list (or none) and marks
/// whether the user changed its fields since they were filled.
class AtomPanel : public QObject {
  Q_OBJECT

 public:
  AtomPanel(Session& session, ViewHost& host, QDockWidget& dock);

  /// Fills the fields with atom `index` of the list, which the panel then refers to.
  void showAtom(int index);
  /// Fills the coordinates with a point where no atom is; the name is cleared
  /// and the panel refers to no atom.
  void showPoint(const Vec3f& point);
  /// Floats the panel (when hidden) and puts the focus into the name.
  void open();

  /// Any change the user makes to one of the four fields sets the change mark.
  void markEdited();
  /// "Insert": appends the panel's atom, or replaces the atom it refers to
  /// when the fields were changed (element, occupancy and U as typed, else
  /// kept). Raises ConversionError for a coordinate or property that is not
  /// usable, before anything changes.
  void insertAtom();
  /// "Delete": removes the atom the panel refers to.
  void deleteAtom();
  /// The image minimum function about the typed position, from a fresh
  /// Patterson map when the map held is not one (from the atoms when no
  /// reflections are loaded). Calculated off the window's thread on a copy of
  /// the map; a Cancel leaves the map, the map choice and the status line.
  void calculateImageMinimum();
  /// "Cancel" hides the panel.
  void cancel();

  int selectedAtom() const { return selectedAtom_; }
  bool edited() const { return edited_; }

  QLabel* xHeading;
  QLabel* yHeading;
  QLabel* zHeading;
  QLineEdit* nameEdit;
  QLineEdit* xEdit;
  QLineEdit* yEdit;
  QLineEdit* zEdit;
  QPushButton* insertButton;
  QPushButton* deleteButton;
  QPushButton* imageMinimumButton;
  QPushButton* cancelButton;
  AtomPropertiesFields* properties;  ///< element, occupancy and U

 private:
  Session& session_;
  ViewHost& host_;
  QDockWidget& dock_;
  int selectedAtom_ = -1;  ///< index into the atom list, or -1
  bool edited_ = false;
};

}  // namespace zelka
