/*
 * Shows a modal dialog that asks for a plane in one of three ways: through three atoms, by h k l
 * through an optional point or atom, or centred on an atom. The constructor lays the three modes
 * out on one grid, each a radio button over its fields. request() reads only the fields of the
 * checked mode into a PlaneRequest, or returns a Failure with a reason. accept() runs request()
 * and then the lay callback, if one is set. Either reason goes into the red message label and the
 * dialog stays open, so it closes only once both steps succeed.
 */
#include "ui/plane_dialog.h"

#include "ui/panel_widgets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelka {

namespace {

// Builds an editable combo box, so the user can type a label that is not in the list. `pick` is
// applied only when it is within the list. With two labels, the third list (pick 2) keeps the
// index the box took when it was filled.
QComboBox* LabelList(const QStringList& labels, const char* name, int pick, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  box->addItems(labels);
  if (pick < labels.size()) box->setCurrentIndex(pick);
  return box;
}

// A `width` of 0 or less leaves the edit without a maximum width; throughEdit relies on this to
// fill its two columns.
QLineEdit* Edit(const QString& text, const char* name, int width, QWidget* parent) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QString::fromLatin1(name));
  if (width > 0) edit->setMaximumWidth(width);
  ShowStartOfText(edit);
  return edit;
}

}  // namespace

PlaneDialog::PlaneDialog(const QStringList& labels, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PlaneDialog"));
  setWindowTitle(QStringLiteral("Plane"));
  auto* grid = new QGridLayout;
  // All three radio buttons share this dialog as parent, so Qt's auto-exclusivity lets only one be
  // checked; request() relies on that for its if/else chain.
  throughAtoms = new QRadioButton(QStringLiteral("Through three atoms"), this);
  throughAtoms->setObjectName(QStringLiteral("ThroughAtoms"));
  atom1 = LabelList(labels, "PlaneAtom1", 0, this);
  atom2 = LabelList(labels, "PlaneAtom2", 1, this);
  atom3 = LabelList(labels, "PlaneAtom3", 2, this);
  grid->addWidget(throughAtoms, 0, 0, 1, 4);
  grid->addWidget(atom1, 1, 1);
  grid->addWidget(atom2, 1, 2);
  grid->addWidget(atom3, 1, 3);

  byIndices = new QRadioButton(QStringLiteral("By Miller indices h k l"), this);
  byIndices->setObjectName(QStringLiteral("ByIndices"));
  hEdit = Edit(QStringLiteral("1"), "PlaneH", 60, this);
  kEdit = Edit(QStringLiteral("0"), "PlaneK", 60, this);
  lEdit = Edit(QStringLiteral("0"), "PlaneL", 60, this);
  throughEdit = Edit(QString(), "PlaneThrough", 0, this);
  throughEdit->setPlaceholderText(QStringLiteral("x,y,z or atom; empty: the cursor"));
  grid->addWidget(byIndices, 2, 0, 1, 4);
  grid->addWidget(hEdit, 3, 1);
  grid->addWidget(kEdit, 3, 2);
  grid->addWidget(lEdit, 3, 3);
  grid->addWidget(new QLabel(QStringLiteral("through"), this), 4, 1);
  grid->addWidget(throughEdit, 4, 2, 1, 2);

  centreOnAtom = new QRadioButton(QStringLiteral("Centred on an atom, keeping the orientation"), this);
  centreOnAtom->setObjectName(QStringLiteral("CentreOnAtom"));
  centreAtom = LabelList(labels, "PlaneCentreAtom", 0, this);
  grid->addWidget(centreOnAtom, 5, 0, 1, 4);
  grid->addWidget(centreAtom, 6, 1, 1, 2);
  // Column 0 holds only the radio buttons, which span all four columns, so its small minimum width
  // indents the fields under each button.
  grid->setColumnMinimumWidth(0, 16);

  // Without atoms only the indices make sense.
  const bool haveAtoms = !labels.isEmpty();
  (haveAtoms ? throughAtoms : byIndices)->setChecked(true);

  // Stays empty until accept() refuses OK; its text is the reason from request() or from lay.
  message = new QLabel(this);
  message->setObjectName(QStringLiteral("PlaneMessage"));
  message->setStyleSheet(QStringLiteral("color: #a00000"));
  message->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &PlaneDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &PlaneDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(message);
  layout->addWidget(buttons);
}

Result<PlaneRequest> PlaneDialog::request() const {
  PlaneRequest r;
  if (throughAtoms->isChecked()) {
    // The first blank list fails the whole request; the labels already pushed are discarded with
    // `r`.
    for (const QComboBox* box : {atom1, atom2, atom3}) {
      const QString label = box->currentText().trimmed();
      if (label.isEmpty()) return Failure{"name three atoms"};
      r.atoms.push_back(label.toStdString());
    }
  } else if (byIndices->isChecked()) {
    // Joins the three edits with commas so ReadTriple parses a single string; the defaults "1",
    // "0", "0" become "1,0,0", which is also quoted in the failure text.
    const QString text = hEdit->text() + QLatin1Char(',') + kEdit->text() + QLatin1Char(',') + lEdit->text();
    if (!ReadTriple(text.toStdString(), r.hkl)) {
      return Failure{"the indices " + text.toStdString() + " are not three numbers"};
    }
    r.byIndices = true;
    // Only trimmed, not checked here; an empty text is passed on as empty.
    r.through = throughEdit->text().trimmed().toStdString();
  } else {
    const QString label = centreAtom->currentText().trimmed();
    if (label.isEmpty()) return Failure{"name the atom to centre on"};
    r.centre = label.toStdString();
  }
  return r;
}

void PlaneDialog::accept() {
  const auto r = request();
  if (!r.ok()) {
    message->setText(QString::fromStdString(r.reason()));
    return;
  }
  // Without a lay callback, a readable request is enough to close the dialog.
  if (lay) {
    if (const QString reason = lay(*r); !reason.isEmpty()) {
      message->setText(reason);
      return;
    }
  }
  // Cleared before closing so a reused dialog does not open with an old reason.
  message->clear();
  QDialog::accept();
}

}  // namespace zelka
