// Element, occupancy and U in the atom panel of the real window: an atom's
// values as the file gives them, edits that go through the undo history and
// mark the structure unsaved, and values refused before anything changes.
#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <memory>

#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "view/atom_overlay.h"

using namespace zelka;

namespace {

const QString Structure = QStringLiteral(ZELKA_TEST_DATA "/ntd106c_P-1/P-1.cif");

}  // namespace

class AtomPropertiesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> form;
  QStringList boxes;
  QLineEdit* element = nullptr;
  QLineEdit* occupancy = nullptr;
  QLineEdit* u = nullptr;

  const AtomSite& Atom(const std::string& label) {
    for (const AtomSite& site : form->atoms().sites)
      if (site.label == label) return site;
    qFatal("no atom %s", label.c_str());
  }

  // A double-click on the drawn atom opens the panel with it.
  void OpenAtom(const std::string& label) {
    auto* section = form->findChild<QWidget*>(QStringLiteral("sectionView"));
    QVERIFY(section);
    for (const AtomCopy& copy : DrawnAtomCopies(form->model(), form->atoms())) {
      if (form->atoms().sites[copy.atomIndex].label != label) continue;
      const QPoint at(qRound(copy.x), qRound(copy.y));
      QTest::mouseClick(section, Qt::LeftButton, {}, at);
      QTest::mouseDClick(section, Qt::LeftButton, {}, at);
      QTest::mouseRelease(section, Qt::LeftButton, {}, at);
      auto* name = form->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
      QCOMPARE(name->text(), QString::fromStdString(label));
      return;
    }
    QFAIL("atom not drawn");
  }

  void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

 private slots:
  void init() {
    boxes.clear();
    SetMessageHandler([this](MessageKind, const QString& text) {
      boxes << text;
      return false;
    });
    form = std::make_unique<MainWindow>(
        QStringList{Structure, QStringLiteral("--plane-atoms"), QStringLiteral("C9,C11,C13")});
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    element = form->findChild<QLineEdit*>(QStringLiteral("elementEdit"));
    occupancy = form->findChild<QLineEdit*>(QStringLiteral("occupancyEdit"));
    u = form->findChild<QLineEdit*>(QStringLiteral("uEdit"));
    QVERIFY(element && occupancy && u);
  }
  void cleanup() {
    form.reset();
    SetMessageHandler({});
  }

  void showsTheFileValues() {
    // C9: anisotropic, Ueq 0.0194(2) in the file's _atom_site_U_iso_or_equiv.
    OpenAtom("C9");
    QCOMPARE(element->text(), QString("C"));
    QCOMPARE(occupancy->text().toDouble(), 1.0);
    QVERIFY2(std::fabs(u->text().toDouble() - 0.0194) <= 1.5e-4, qPrintable(u->text()));
    QVERIFY(Atom("C9").anisotropic);
  }

  void editsAreUndoneAndMarkUnsaved() {
    OpenAtom("C9");
    const AtomSite before = Atom("C9");
    QVERIFY(!form->windowTitle().startsWith('*'));
    Type(u, "0.05");
    Type(occupancy, "0.5");
    Type(element, "N");
    QTest::keyClick(element, Qt::Key_Return);
    const AtomSite& after = Atom("C9");
    QCOMPARE(after.typeSymbol, std::string("N"));
    QCOMPARE(after.occupancy, 0.5f);
    QCOMPARE(after.uIso, 0.05f);
    QCOMPARE(after.anisotropic, 0);  // a typed U is isotropic
    QCOMPARE(std::make_tuple(after.x, after.y, after.z), std::make_tuple(before.x, before.y, before.z));
    QVERIFY(form->atoms().unsaved);
    QVERIFY2(form->windowTitle().startsWith('*'), qPrintable(form->windowTitle()));

    // One undo brings the anisotropic atom back as it was; redo the edit.
    auto* undo = form->findChild<QAction*>(QStringLiteral("undoAction"));
    auto* redo = form->findChild<QAction*>(QStringLiteral("redoAction"));
    undo->setEnabled(true);
    undo->trigger();
    QCOMPARE(Atom("C9").anisotropic, 1);
    QCOMPARE(Atom("C9").uAniso, before.uAniso);
    QCOMPARE(Atom("C9").typeSymbol, before.typeSymbol);
    QCOMPARE(Atom("C9").occupancy, before.occupancy);
    QVERIFY(!form->atoms().unsaved);
    redo->setEnabled(true);
    redo->trigger();
    QCOMPARE(Atom("C9").uIso, 0.05f);
    QVERIFY(form->atoms().unsaved);
  }

  void unusableValuesChangeNothing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("occupancy above 1") << "occupancyEdit" << "1.5" << "The occupancy must be";
    QTest::newRow("occupancy 0") << "occupancyEdit" << "0" << "The occupancy must be";
    QTest::newRow("negative U") << "uEdit" << "-0.01" << "U must be";
    QTest::newRow("U not a number") << "uEdit" << "x" << "'x' is not a valid";
    QTest::newRow("no element") << "elementEdit" << "Xx" << "'Xx' is not a chemical element";
    QTest::newRow("element with digits") << "elementEdit" << "C1" << "'C1' is not a chemical element";
  }
  void unusableValuesChangeNothing() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    OpenAtom("C9");
    const AtomSite before = Atom("C9");
    Type(form->findChild<QLineEdit*>(field), text);
    QTest::keyClick(form->findChild<QLineEdit*>(field), Qt::Key_Return);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains(message), qPrintable(boxes[0]));
    QCOMPARE(Atom("C9").typeSymbol, before.typeSymbol);
    QCOMPARE(Atom("C9").occupancy, before.occupancy);
    QCOMPARE(Atom("C9").anisotropic, 1);
    QVERIFY(!form->atoms().unsaved);
  }

  void newAtomTakesTypedValues() {
    OpenAtom("C9");
    const int count = form->atoms().count();
    // A press beside the atoms: the panel shows a point.
    auto* section = form->findChild<QWidget*>(QStringLiteral("sectionView"));
    QTest::mouseClick(section, Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(element->text().isEmpty() && u->text().isEmpty());
    Type(form->findChild<QLineEdit*>(QStringLiteral("nameEdit")), "X1");
    Type(element, "Cl");
    Type(u, "0.03");
    QTest::keyClick(u, Qt::Key_Return);
    QCOMPARE(form->atoms().count(), count + 1);
    const AtomSite& added = form->atoms().sites.back();
    QCOMPARE(added.label, std::string("X1"));
    QCOMPARE(added.typeSymbol, std::string("Cl"));
    QCOMPARE(added.uIso, 0.03f);
    QCOMPARE(added.occupancy, 1.0f);
  }
};

QTEST_MAIN(AtomPropertiesTest)
#include "atom_properties_test.moc"
