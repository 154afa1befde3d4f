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

  AtomList& atoms() { return w->atoms(); }

  // Types a new atom into the panel and presses "Insert".
  void InsertNew(const QString& name, const QString& x, const QString& y, const QString& z) {
    panel->showPoint({0, 0, 0});  // a press where no atom is
    TypeInto(panel->nameEdit, name);
    TypeInto(panel->xEdit, x);
    TypeInto(panel->yEdit, y);
    TypeInto(panel->zEdit, z);
    QTest::mouseClick(panel->insertButton, Qt::LeftButton);
  }

  // Puts atom i into the panel as a press on it does.
  void Select(int i) {
    panel->showAtom(i);
    const AtomSite& site = atoms().sites[static_cast<size_t>(i)];
    QCOMPARE(panel->nameEdit->text(), QString::fromStdString(site.label));
    QCOMPARE(panel->xEdit->text(), FixedText(site.x, 7, 5));
    QVERIFY(!panel->edited() && panel->deleteButton->isEnabled());
  }

  // True when the section was repainted since the status line was marked.
  bool Repainted() const { return w->statusText() != "mark"; }
  void Mark() { w->markStatus("mark"); }

 private slots:
  void init() {
    w = std::make_unique<PanelWindow>();
    panel = w->atomPanel;
    QVERIFY(panel);
    w->Load("cod2004924_P21c/structure.cif", true, true, true, false);
    QVERIFY(w->model().crystal.symOps.size() == 4);
    w->dock("atomDock")->show();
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
    const int before = atoms().count();
    InsertNew(name, "0.1", "0.2", "0.3");
    QCOMPARE(atoms().count(), before + 1);
    const AtomSite& site = atoms().sites.back();
    QCOMPARE(QString::fromStdString(site.label), label);
    QCOMPARE(QString::fromStdString(site.typeSymbol), type);
  }

  void insertReplaceAndDelete() {
    atoms().unsaved = 0;
    w->action("atomsOverlayAction")->setChecked(false);
    const int before = atoms().count();
    Mark();
    InsertNew("Fe1", "0.1", "0.2", "0.3");
    QCOMPARE(atoms().count(), before + 1);
    QCOMPARE(panel->selectedAtom(), before);
    QCOMPARE(atoms().unsaved, 1);
    QVERIFY(w->action("atomsOverlayAction")->isChecked());
    QVERIFY(Repainted());
    const AtomSite& added = atoms().sites.back();
    QCOMPARE(added.multiplicity, 4);
    QCOMPARE(added.occupancy, 1.0f);
    QCOMPARE(added.uIso, 0.02f);

    // Editing x and inserting again replaces the same atom.
    Mark();
    TypeInto(panel->xEdit, "0.15");
    QVERIFY(panel->edited());
    QTest::keyClick(panel->xEdit, Qt::Key_Return);
    QCOMPARE(atoms().count(), before + 1);
    QCOMPARE(atoms().sites.back().x, 0.15f);
    QVERIFY(Repainted());

    // An atom at the origin lies on an inversion centre of P 21/c.
    InsertNew("O9", "0", "0", "0");
    QCOMPARE(atoms().sites.back().multiplicity, 2);

    // Delete the selected atom: an unsaved edit like any other; Insert then appends.
    w->session().history.MarkSaved(atoms());
    Select(0);
    const AtomSite first = atoms().sites[0];
    Mark();
    QTest::mouseClick(panel->deleteButton, Qt::LeftButton);
    QVERIFY(Repainted());
    QCOMPARE(atoms().unsaved, 1);
    QVERIFY(!panel->deleteButton->isEnabled());
    QCOMPARE(panel->selectedAtom(), -1);
    const int left = atoms().count();
    QTest::mouseClick(panel->insertButton, Qt::LeftButton);
    QCOMPARE(atoms().count(), left + 1);
    QCOMPARE(atoms().sites.back().label, first.label);
    QCOMPARE(atoms().sites.back().x, std::stof(FixedText(first.x, 7, 5).toStdString()));
  }

  void insertWithoutChangeKeepsTheAtom() {
    int aniso = -1;
    for (int i = 0; i < atoms().count(); ++i) {
      if (atoms().sites[static_cast<size_t>(i)].anisotropic) aniso = i;
    }
    QVERIFY(aniso >= 0);
    const AtomSite before = atoms().sites[static_cast<size_t>(aniso)];
    atoms().unsaved = 0;
    Select(aniso);
    Mark();
    QTest::mouseClick(panel->insertButton, Qt::LeftButton);
    QVERIFY(!Repainted());
    QCOMPARE(atoms().unsaved, 0);
    QCOMPARE(atoms().sites[static_cast<size_t>(aniso)].uAniso, before.uAniso);
    QCOMPARE(atoms().sites[static_cast<size_t>(aniso)].anisotropic, 1);

    // A changed name renames the atom: its U (anisotropic here) and its
    // occupancy stay.
    atoms().sites[static_cast<size_t>(aniso)].occupancy = 0.5f;
    TypeInto(panel->nameEdit, "Cu9");
    QTest::mouseClick(panel->insertButton, Qt::LeftButton);
    const AtomSite& after = atoms().sites[static_cast<size_t>(aniso)];
    QCOMPARE(after.label, std::string("Cu9"));
    QCOMPARE(after.anisotropic, 1);
    QCOMPARE(after.uAniso, before.uAniso);
    QCOMPARE(after.uIso, before.uIso);
    QCOMPARE(after.occupancy, 0.5f);
    QCOMPARE(atoms().unsaved, 1);
  }

  void keysInAnEditEditAndLeaveTheViewAlone() {
    Select(0);
    MapModel& model = w->model();
    const float angle = model.display.rotationAngle;
    const auto frame = model.frame;
    panel->xEdit->clear();
    QTest::keyClicks(panel->xEdit, "0.25");
    QCOMPARE(panel->xEdit->text(), QString("0.25"));
    QCOMPARE(model.display.rotationAngle, angle);  // digits are no rotation angle here
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_Home})
      QTest::keyClick(panel->xEdit, key);
    QVERIFY(model.frame.axes == frame.axes);  // nor do arrows turn or move the section
    QCOMPARE(model.frame.sectionOffset, frame.sectionOffset);
  }

  void coordinateThatIsNoNumberStoresNothing() {
    const int before = atoms().count();
    InsertNew("N1", "0.1", "x", "0.3");
    QCOMPARE(w->Texts(), QStringList{"'x' is not a valid floating point value"});
    QCOMPARE(atoms().count(), before);
  }

  void escapeUndoesAndHides() {
    Select(0);
    const QString x = panel->xEdit->text();
    TypeInto(panel->xEdit, "0.9");
    QTest::keyClick(panel->xEdit, Qt::Key_Escape);
    QCOMPARE(panel->xEdit->text(), x);
    QVERIFY(!w->dock("atomDock")->isVisible());
  }

  void closeAsksAfterAnEditButNotAfterASave() {
    QTemporaryDir dir;
    InsertNew("Fe1", "0.1", "0.2", "0.3");
    w->answerYes = false;
    QVERIFY(!w->form->close());
    QCOMPARE(w->boxes.size(), 1);
    QCOMPARE(w->boxes[0].kind, MessageKind::Question);

    // A save that fails keeps the mark.
    w->fileName = dir.filePath("missing/atoms.atm");
    w->action("saveAtomsAction")->setEnabled(true);
    w->action("saveAtomsAction")->trigger();
    QVERIFY(w->boxes.last().text.startsWith("Zelka: Error Saving Atoms! " + w->fileName + ": "));
    QCOMPARE(atoms().unsaved, 1);

    w->fileName = dir.filePath("atoms.atm");
    w->action("saveAtomsAction")->trigger();
    QCOMPARE(w->requests.last().defaultExtension, QString("ATM"));
    QCOMPARE(w->requests.last().fileName, QString("structure.atm"));  // after the file opened
    QVERIFY(w->requests.last().save);
    QVERIFY(QFile::exists(w->fileName));
    QCOMPARE(atoms().unsaved, 0);
    const int asked = w->boxes.size();
    QVERIFY(w->form->close());
    QCOMPARE(w->boxes.size(), asked);
  }
};

QTEST_MAIN(AtomPanelTest)
#include "atom_panel_test.moc"
