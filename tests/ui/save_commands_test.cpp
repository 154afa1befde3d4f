// "Save CIF" and "Save GRD Map" through the File menu: their dialogs, the
// files written, Cancel, and the messages when a file cannot be written.
// ("Save Atoms" and the unsaved mark are driven in the atom panel's test.)
#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "calc/grid_map.h"
#include "calc/map_request.h"
#include "panel_test_support.h"

using namespace zelka;

class SaveCommandsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;
  std::unique_ptr<QTemporaryDir> tempDir;
  QDir dir;

 private slots:
  void init() {
    tempDir = std::make_unique<QTemporaryDir>();
    dir = QDir(tempDir->path());
    w = std::make_unique<PanelWindow>();
    w->LoadPair("cod2013551_P-3m1/structure.cif", "cod2013551_P-3m1/calculated.fcf");
    for (QAction* item : {w->action("saveCifAsAction"), w->action("saveGridMapAction")})
      item->setEnabled(true);
  }
  void cleanup() { w.reset(); }

  void commands_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("cif") << "saveCifAsAction"
                         << "CIF"
                         << "Zelka: Error Saving CIF! "
                         << "data_";
    QTest::newRow("grd") << "saveGridMapAction"
                         << "GRD"
                         << "Zelka: Error Saving Map! "
                         << "Grid MAP \r\n";
  }
  void commands() {
    QFETCH(QString, item);
    QFETCH(QString, extension);
    QFETCH(QString, message);
    QFETCH(QString, firstLine);
    MapModel& model = w->model();
    model.grid.step = 0.5f;
    QVERIFY(RequestMap(model, {MapCoefficient::Fobs}).ok());
    auto* action = w->form->findChild<QAction*>(item);
    QVERIFY(action);

    w->fileName.clear();  // Cancel
    action->trigger();
    QCOMPARE(w->requests.size(), 1);
    QCOMPARE(w->requests[0].defaultExtension, extension);
    QCOMPARE(w->requests[0].fileName, "structure." + extension.toLower());  // the file opened
    QVERIFY(w->requests[0].save);
    QVERIFY(dir.isEmpty());

    w->fileName = dir.filePath("out." + extension.toLower());
    action->trigger();
    QVERIFY(w->boxes.isEmpty());
    QFile file(w->fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith(firstLine.toLatin1()));

    // The message is followed by the reason, which names the file.
    w->fileName = dir.filePath("no/such/folder/out");
    action->trigger();
    QCOMPARE(w->Texts().size(), 1);
    QVERIFY2(w->Texts()[0].startsWith(message + w->fileName + ": "), qPrintable(w->Texts()[0]));
  }
};

QTEST_MAIN(SaveCommandsTest)
#include "save_commands_test.moc"
