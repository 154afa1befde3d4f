// Element, occupancy and U in the atom panel of the real window: an atom's
// values as the file gives them, edits that go through the undo history and
// mark the structure unsaved, and values refused before anything changes.
#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <memory>

#include "panel_test_support.h"
#include "view/atom_overlay.h"

using namespace zelka;

namespace {

// The P-1 structure that init loads; its atom C9 is anisotropic, which several tests below rely
// on.
const QString Structure = QStringLiteral(ZELKA_TEST_DATA "/ntd106c_P-1/P-1.cif");

}  // namespace

class AtomPropertiesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;
  // The three property fields are looked up by object name in init, before any atom is opened, and
  // every test reads or types through them.
  QLineEdit* element = nullptr;
  QLineEdit* occupancy = nullptr;
  QLineEdit* u = nullptr;

  // Searches the current sites by label on each call and returns a reference into the list, so
  // callers copy it by value when they need the state from before an edit; qFatal ends the run if
  // the label is missing.
  const AtomSite& Atom(const std::string& label) {
    for (const AtomSite& site : w->atoms().sites)
      if (site.label == label) return site;
    qFatal("no atom %s", label.c_str());
  }

  // A double-click on the drawn atom opens the panel with it.
  void OpenAtom(const std::string& label) {
    SectionView* section = w->sectionView();
    // Only the first drawn copy whose label matches is clicked, and its position is rounded to the
    // nearest pixel.
    for (const AtomCopy& copy : DrawnAtomCopies(w->model(), w->atoms())) {
      if (w->atoms().sites[copy.atomIndex].label != label) continue;
      const QPoint at(qRound(copy.x), qRound(copy.y));
      // The press, double-click and release follow a real double-click; the check after them
      // confirms the panel took this atom.
      QTest::mouseClick(section, Qt::LeftButton, {}, at);
      QTest::mouseDClick(section, Qt::LeftButton, {}, at);
      QTest::mouseRelease(section, Qt::LeftButton, {}, at);
      QCOMPARE(w->Part<QLineEdit>(QStringLiteral("nameEdit"))->text(), QString::fromStdString(label));
      return;
    }
    // Reached only when no drawn copy carries the label, for example an atom outside the shown
    // section.
    QFAIL("atom not drawn");
  }

 private slots:
  void init() {
    w = std::make_unique<PanelWindow>(
        QStringList{Structure, QStringLiteral("--plane-atoms"), QStringLiteral("C9,C11,C13")});
    // The window must be exposed before OpenAtom clicks at drawn positions.
    QVERIFY(QTest::qWaitForWindowExposed(w->form.get()));
    element = w->Part<QLineEdit>(QStringLiteral("elementEdit"));
    occupancy = w->Part<QLineEdit>(QStringLiteral("occupancyEdit"));
    u = w->Part<QLineEdit>(QStringLiteral("uEdit"));
  }
  void cleanup() { w.reset(); }

  void showsTheFileValues() {
    // C9: anisotropic, Ueq 0.0194(2) in the file's _atom_site_U_iso_or_equiv.
    OpenAtom("C9");
    QCOMPARE(element->text(), QString("C"));
    QCOMPARE(occupancy->text().toDouble(), 1.0);
    // Allows for the rounding of the shown text: 0.0195 passes, while 0.0196 (off by 2e-4) fails.
    QVERIFY2(std::fabs(u->text().toDouble() - 0.0194) <= 1.5e-4, qPrintable(u->text()));
    QVERIFY(Atom("C9").anisotropic);
  }

  void editsAreUndoneAndMarkUnsaved() {
    OpenAtom("C9");
    // Copied, because Atom's reference would already show the edited values.
    const AtomSite before = Atom("C9");
    QVERIFY(!w->form->windowTitle().startsWith('*'));
    TypeInto(u, "0.05");
    TypeInto(occupancy, "0.5");
    TypeInto(element, "N");
    // A single Return in the element field commits all three typed values together.
    QTest::keyClick(element, Qt::Key_Return);
    const AtomSite& after = Atom("C9");
    QCOMPARE(after.typeSymbol, std::string("N"));
    QCOMPARE(after.occupancy, 0.5f);
    QCOMPARE(after.uIso, 0.05f);
    QCOMPARE(after.anisotropic, 0);  // a typed U is isotropic
    QCOMPARE(std::make_tuple(after.x, after.y, after.z), std::make_tuple(before.x, before.y, before.z));
    QVERIFY(w->atoms().unsaved);
    QVERIFY2(w->form->windowTitle().startsWith('*'), qPrintable(w->form->windowTitle()));

    // One undo (Edit menu) brings the anisotropic atom back as it was; redo the edit.
    QVERIFY(w->trigger("undoAction"));
    QCOMPARE(Atom("C9").anisotropic, 1);
    QCOMPARE(Atom("C9").uAniso, before.uAniso);
    QCOMPARE(Atom("C9").typeSymbol, before.typeSymbol);
    QCOMPARE(Atom("C9").occupancy, before.occupancy);
    QVERIFY(!w->atoms().unsaved);
    QVERIFY(w->trigger("redoAction"));
    QCOMPARE(Atom("C9").uIso, 0.05f);
    QVERIFY(w->atoms().unsaved);
  }

  void unusableValuesChangeNothing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Both 0 and values above 1 are refused; the message is matched by its start only, through
    // contains.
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
    QLineEdit* edit = w->Part<QLineEdit>(field);
    TypeInto(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    // Each refused value gives exactly one box, and nothing in the atom changes.
    QCOMPARE(w->boxes.size(), 1);
    QVERIFY2(w->boxes[0].text.contains(message), qPrintable(w->boxes[0].text));
    QCOMPARE(Atom("C9").typeSymbol, before.typeSymbol);
    QCOMPARE(Atom("C9").occupancy, before.occupancy);
    // Anisotropic is still 1, which shows that U was left alone as well.
    QCOMPARE(Atom("C9").anisotropic, 1);
    QVERIFY(!w->atoms().unsaved);
  }

  void newAtomTakesTypedValues() {
    OpenAtom("C9");
    const int count = w->atoms().count();
    // A press beside the atoms: the panel shows a point.
    QTest::mouseClick(w->sectionView(), Qt::LeftButton, {}, QPoint(4, 4));
    // With no atom selected, the element and U fields stay empty.
    QVERIFY(element->text().isEmpty() && u->text().isEmpty());
    TypeInto(w->Part<QLineEdit>(QStringLiteral("nameEdit")), "X1");
    TypeInto(element, "Cl");
    TypeInto(u, "0.03");
    // Return here inserts a new atom, because the panel shows a point and not an atom.
    QTest::keyClick(u, Qt::Key_Return);
    QCOMPARE(w->atoms().count(), count + 1);
    const AtomSite& added = w->atoms().sites.back();
    QCOMPARE(added.label, std::string("X1"));
    QCOMPARE(added.typeSymbol, std::string("Cl"));
    QCOMPARE(added.uIso, 0.03f);
    // The occupancy was never typed, yet the new atom still gets 1.
    QCOMPARE(added.occupancy, 1.0f);
  }
};

QTEST_MAIN(AtomPropertiesTest)
#include "atom_properties_test.moc"
