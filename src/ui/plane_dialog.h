/// @file
/// @brief The "Plane" dialog: a section through three atoms, by Miller
/// indices through a point or an atom, or centred on an atom.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "model/result.h"
#include "view/plane_request.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zelka {


class PlaneDialog : public QDialog {
  Q_OBJECT

 public:
  /// labels: the atom labels offered in the lists (the user may also type one).
  explicit PlaneDialog(const QStringList& labels, QWidget* parent = nullptr);

  /// The plane asked for; the reason when a field cannot be read.
  Result<PlaneRequest> request() const;

  /// Lays a readable request into the view: the reason it cannot be laid
  /// (an unknown label, atoms on a line), or empty when done. Set by the
  /// window; OK keeps the dialog open with that reason.
  std::function<QString(const PlaneRequest&)> lay;

  QRadioButton* throughAtoms;
  QRadioButton* byIndices;
  QRadioButton* centreOnAtom;
  QComboBox* atom1;
  QComboBox* atom2;
  QComboBox* atom3;
  QLineEdit* hEdit;
  QLineEdit* kEdit;
  QLineEdit* lEdit;
  QLineEdit* throughEdit;  ///< "X,Y,Z" or an atom label; empty: the cursor point
  QComboBox* centreAtom;
  QLabel* message;         ///< why OK was refused

 public slots:
  void accept() override;
};

}  // namespace zelka
