// The atom panel on a real P 21/c structure: labels and types from typed
// names, insert, replace and delete with the change mark and the unsaved mark,
// multiplicities, keys in the fields, and the close question after an edit
// and after "Save Atoms".
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "panel_test_support.h"
#include "ui/text_conversion.h"

using namespace zelka;

class AtomPanelTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;
  AtomPanel* panel = nullptr;

  AtomList& Atoms() { return w->form->Atoms(); }

  // Types a new atom into the panel and presses "Insert".
  void InsertNew(const QString& name, const QString& x, const QString& y, const QString& z) {
    w->form->Panel3Tag = -1;
    TypeInto(panel->AtomNameEdit, name);
    TypeInto(panel->AtomXEdit, x);
    TypeInto(panel->AtomYEdit, y);
    TypeInto(panel->AtomZEdit, z);
    QTest::mouseClick(panel->AtomOk, Qt::LeftButton);
  }

  // Puts atom i into the panel as a press on it does.
  void Select(int i) {
    const AtomSite& site = Atoms().sites[static_cast<size_t>(i)];
    panel->AtomNameEdit->setText(QString::fromStdString(site.label));
    panel->AtomXEdit->setText(FixedText(site.x, 7, 5));
    panel->AtomYEdit->setText(FixedText(site.y, 7, 5));
    panel->AtomZEdit->setText(FixedText(site.z, 7, 5));
    w->form->AtomNameEditTag = 0;
    w->form->Panel3Tag = i;
    panel->DeleteAtomBtn->setEnabled(true);
  }

  // True when the section was repainted since the status line was marked.
  bool Repainted() const { return w->form->StatusText() != "mark"; }
  void Mark() { w->form->SetStatusText("mark"); }

 private slots:
  void init() {
    w = std::make_unique<PanelWindow>();
    panel = w->atomPanel;
    QVERIFY(panel);
    QCOMPARE(w->form->AtomNameEdit, panel->AtomNameEdit);
    QCOMPARE(w->form->CalcIMF, panel->CalcIMF);
    w->Load("cod2004924_P21c/structure.cif", true, true, true, false);
    QVERIFY(w->form->Model().crystal.operationCount() == 4);
    w->form->FloatPanel(w->form->Panel3);
  }
  void cleanup() { w.reset(); }

  void labelsAndTypes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("type");
    QTest::newRow("Fe12") << "Fe12"
                          << "Fe12"
                          << "Fe";
    QTest::newRow("blank O-1") << " O-1"
                               << "O1"
                               << "O";
    QTest::newRow("digits") << "12"
                            << "12"
                            << "";
    QTest::newRow("empty") << ""
                           << "C"
                           << "C";
    QTest::newRow("five characters") << "Ca2a5"
                                     << "Ca2a"
                                     << "Ca";
    QTest::newRow("quotes and point") << "'.("
                                      << "C"
                                      << "C";
  }
  void labelsAndTypes() {
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QString, type);
    const int before = Atoms().count();
    InsertNew(name, "0.1", "0.2", "0.3");
    QCOMPARE(Atoms().count(), before + 1);
    const AtomSite& site = Atoms().sites.back();
    QCOMPARE(QString::fromStdString(site.label), label);
    QCOMPARE(QString::fromStdString(site.typeSymbol), type);
  }

  void insertReplaceAndDelete() {
    Atoms().unsaved = 0;
    w->form->AtomsOnOff->setChecked(false);
    const int before = Atoms().count();
    Mark();
    InsertNew("Fe1", "0.1", "0.2", "0.3");
    QCOMPARE(Atoms().count(), before + 1);
    QCOMPARE(w->form->Panel3Tag, before);
    QCOMPARE(Atoms().unsaved, 1);
    QVERIFY(w->form->AtomsOnOff->isChecked());
    QVERIFY(Repainted());
    const AtomSite& added = Atoms().sites.back();
    QCOMPARE(added.multiplicity, 4);
    QCOMPARE(added.occupancy, 1.0f);
    QCOMPARE(added.uIso, 0.02f);

    // Editing x and inserting again replaces the same atom.
    Mark();
    TypeInto(panel->AtomXEdit, "0.15");
    QCOMPARE(w->form->AtomNameEditTag, 1);
    QTest::keyClick(panel->AtomXEdit, Qt::Key_Return);
    QCOMPARE(Atoms().count(), before + 1);
    QCOMPARE(Atoms().sites.back().x, 0.15f);
    QVERIFY(Repainted());

    // An atom at the origin lies on an inversion centre of P 21/c.
    InsertNew("O9", "0", "0", "0");
    QCOMPARE(Atoms().sites.back().multiplicity, 2);

    // Delete the selected atom; unsaved is not set by it; Insert then appends.
    Atoms().unsaved = 0;
    Select(0);
    const AtomSite first = Atoms().sites[0];
    Mark();
    QTest::mouseClick(panel->DeleteAtomBtn, Qt::LeftButton);
    QVERIFY(Repainted());
    QCOMPARE(Atoms().unsaved, 0);
    QVERIFY(!panel->DeleteAtomBtn->isEnabled());
    QCOMPARE(w->form->Panel3Tag, -1);
    const int left = Atoms().count();
    QTest::mouseClick(panel->AtomOk, Qt::LeftButton);
    QCOMPARE(Atoms().count(), left + 1);
    QCOMPARE(Atoms().sites.back().label, first.label);
    QCOMPARE(Atoms().sites.back().x, std::stof(FixedText(first.x, 7, 5).toStdString()));
  }

  void insertWithoutChangeKeepsTheAtom() {
    int aniso = -1;
    for (int i = 0; i < Atoms().count(); ++i) {
      if (Atoms().sites[static_cast<size_t>(i)].anisotropic) aniso = i;
    }
    QVERIFY(aniso >= 0);
    const AtomSite before = Atoms().sites[static_cast<size_t>(aniso)];
    Atoms().unsaved = 0;
    Select(aniso);
    Mark();
    QTest::mouseClick(panel->AtomOk, Qt::LeftButton);
    QVERIFY(!Repainted());
    QCOMPARE(Atoms().unsaved, 0);
    QCOMPARE(Atoms().sites[static_cast<size_t>(aniso)].uAniso, before.uAniso);
    QCOMPARE(Atoms().sites[static_cast<size_t>(aniso)].anisotropic, 1);

    // A changed name replaces the whole site with the defaults.
    TypeInto(panel->AtomNameEdit, "Cu9");
    QTest::mouseClick(panel->AtomOk, Qt::LeftButton);
    const AtomSite& after = Atoms().sites[static_cast<size_t>(aniso)];
    QCOMPARE(after.label, std::string("Cu9"));
    QCOMPARE(after.anisotropic, 0);
    QCOMPARE(after.uIso, 0.02f);
    QCOMPARE(after.occupancy, 1.0f);
    QCOMPARE(Atoms().unsaved, 1);
  }

  void coordinateThatIsNoNumberStoresNothing() {
    const int before = Atoms().count();
    InsertNew("N1", "0.1", "x", "0.3");
    QCOMPARE(w->Texts(), QStringList{"'x' is not a valid floating point value"});
    QCOMPARE(Atoms().count(), before);
  }

  void escapeUndoesAndHides() {
    Select(0);
    const QString x = panel->AtomXEdit->text();
    TypeInto(panel->AtomXEdit, "0.9");
    QTest::keyClick(panel->AtomXEdit, Qt::Key_Escape);
    QCOMPARE(panel->AtomXEdit->text(), x);
    QVERIFY(!w->form->Panel3->isVisible());
  }

  void closeAsksAfterAnEditButNotAfterASave() {
    QTemporaryDir dir;
    InsertNew("Fe1", "0.1", "0.2", "0.3");
    w->answerYes = false;
    QVERIFY(!w->form->FormClose());
    QCOMPARE(w->boxes.size(), 1);
    QCOMPARE(w->boxes[0].kind, MessageKind::Question);

    // A save that fails keeps the mark.
    w->fileName = dir.filePath("missing/atoms.atm");
    w->form->SaveAtoms1->setEnabled(true);
    w->form->SaveAtoms1->trigger();
    QCOMPARE(w->boxes.last().text, QString("Zelka: Error Saving Atoms! "));
    QCOMPARE(Atoms().unsaved, 1);

    w->fileName = dir.filePath("atoms.atm");
    w->form->SaveAtoms1->trigger();
    QCOMPARE(w->requests.last().defaultExtension, QString("ATM"));
    QCOMPARE(w->requests.last().fileName, QString("*.atm"));
    QVERIFY(w->requests.last().save);
    QVERIFY(QFile::exists(w->fileName));
    QCOMPARE(Atoms().unsaved, 0);
    const int asked = w->boxes.size();
    QVERIFY(w->form->FormClose());
    QCOMPARE(w->boxes.size(), asked);
  }
};

QTEST_MAIN(AtomPanelTest)
#include "atom_panel_test.moc"
