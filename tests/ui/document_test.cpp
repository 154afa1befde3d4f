// The structure as a document: its name and unsaved mark in the title, undo
// and redo of atom edits by their keys, and files dropped on the window.
#include <QAction>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "calc/model_crystal.h"
#include "panel_test_support.h"
#include "ui/data_choice_panel.h"

using namespace zelka;

namespace {

const QString Structure = QStringLiteral(ZELKA_TEST_DATA "/ntd106c_P-1/P-1.cif");
const QString ReflectionFile = QStringLiteral(ZELKA_TEST_DATA "/ntd106c_P-1/P-1.fcf");

}  // namespace

class DocumentTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;

  // Drops `files` on the window as a file manager would.
  bool Drop(const QStringList& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    const QPoint at = w->form->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->form.get(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->form.get(), &drop);
    return true;
  }

  // Opens the structure through the open dialog and loads what it offers.
  void OpenStructure() {
    w->fileName = Structure;
    w->action("openCifAction")->trigger();
    QVERIFY(w->dock("dataChoiceDock")->isVisible());
    w->dataChoice()->partnerBox->setChecked(false);
    QTest::mouseClick(w->dataChoice()->loadButton, Qt::LeftButton);
    w->fileName.clear();
    // Shortcuts reach the active window only.
    w->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->form.get()));
  }

 private slots:
  void init() { w = std::make_unique<PanelWindow>(); }
  void cleanup() {
    if (w && w->form) w->atoms().unsaved = 0;
    w.reset();
    SetDocumentPath({});
  }

  void titleNamesTheFileAndMarksUnsavedEdits() {
    QCOMPARE(w->form->windowTitle(), QString("Zelka"));
    OpenStructure();
    QCOMPARE(w->form->windowTitle(), QString("P-1.cif (p-1) - Zelka"));
    w->atomPanel->showAtom(FindSite(w->atoms(), "C9"));
    QTest::mouseClick(w->atomPanel->deleteButton, Qt::LeftButton);
    QCOMPARE(w->form->windowTitle(), QString("*P-1.cif (p-1) - Zelka"));
    QTemporaryDir dir;
    w->fileName = dir.filePath("saved.cif");
    QTest::keyClick(w->form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(QFile::exists(w->fileName));
    QCOMPARE(w->form->windowTitle(), QString("P-1.cif (p-1) - Zelka"));
    // Ctrl+S then writes the same file again without asking.
    w->requests.clear();
    w->atomPanel->showAtom(0);
    QTest::mouseClick(w->atomPanel->deleteButton, Qt::LeftButton);
    QVERIFY(w->form->windowTitle().startsWith('*'));
    QTest::keyClick(w->form.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(w->requests.isEmpty());
    QVERIFY(!w->form->windowTitle().startsWith('*'));
  }

  void undoAndRedoByTheirKeys() {
    OpenStructure();
    AtomList& atoms = w->atoms();
    const std::vector<AtomSite> loaded = atoms.sites;
    const int c9 = FindSite(atoms, "C9");
    w->atomPanel->showAtom(c9);
    QTest::mouseClick(w->atomPanel->deleteButton, Qt::LeftButton);
    QCOMPARE(FindSite(atoms, "C9"), -1);
    QTest::keyClick(w->form.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(FindSite(atoms, "C9"), c9);
    QCOMPARE(atoms.count(), int(loaded.size()));
    QVERIFY(!atoms.unsaved);  // back to the atoms as loaded
    QVERIFY(!w->form->windowTitle().startsWith('*'));
    QTest::keyClick(w->form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(FindSite(atoms, "C9"), -1);
    QVERIFY(atoms.unsaved);
    w->aboutToShow("editMenu");
    QCOMPARE(w->action("undoAction")->text(), QString("Undo delete C9"));
  }

  void droppedFilesOpen() {
    // Files the window cannot read are refused at the door.
    QVERIFY(!Drop({QStringLiteral("/tmp/picture.png")}));
    // A structure with its reflections, dropped together.
    QVERIFY(Drop({ReflectionFile, Structure}));
    QVERIFY(w->dock("dataChoiceDock")->isVisible());
    QVERIFY(w->dataChoice()->partnerBox->isChecked());
    QCOMPARE(w->dataChoice()->chosenPartner(), ReflectionFile);
    QTest::mouseClick(w->dataChoice()->loadButton, Qt::LeftButton);
    QCOMPARE(w->atoms().count(), 42);
    QVERIFY(w->model().reflections.count() > 0);
    QCOMPARE(w->form->windowTitle(), QString("P-1.cif (p-1) - Zelka"));
  }
};

QTEST_MAIN(DocumentTest)
#include "document_test.moc"
