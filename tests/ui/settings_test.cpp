// The settings kept between sessions: the window is closed and made again
// with the same settings file, and what was set before comes back.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "panel_test_support.h"
#include "ui/data_choice_panel.h"
#include "ui/section_look_box.h"
#include "ui/section_view.h"
#include "ui/settings_store.h"

using namespace zelka;

class SettingsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir;
  QString file;

  // Opens the structure with the open command (answering its file dialog
  // and the data choice), as a user does.
  static void OpenAndLoad(PanelWindow& w, const QString& path) {
    w.fileName = path;
    w.action("openCifAction")->trigger();
    QVERIFY(w.dock("dataChoiceDock")->isVisible());
    QTest::mouseClick(w.dataChoice()->loadButton, Qt::LeftButton);
  }

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    file = dir->filePath("zelka.conf");
    SetSettingsFile(file);
  }
  void cleanup() {
    ForgetSettingsFile();
    dir.reset();
  }

  void optionsRecentFilesAndGeometrySurviveARestart() {
    int sectionWidth = 0;
    const QString structure = QString::fromStdString(TestDataPath("ntd106c_P-1/P-1.cif"));
    {
      PanelWindow w;
      OpenAndLoad(w, structure);
      ViewOptionsDialog* dialog = w.optionsDialog();
      dialog->showDialog();
      TypeInto(dialog->zoomEdit, "2");
      TypeInto(dialog->levelsEdit, "100");
      TypeInto(dialog->angleEdit, "7");
      TypeInto(dialog->widthEdit, "420");
      dialog->lookBox->legendCheck->setChecked(false);  // on in a fresh installation
      dialog->lookBox->samplingCombo->setCurrentIndex(2);
      QTest::mouseClick(dialog->applyButton, Qt::LeftButton);
      QCOMPARE(w.session().settings.options.view.zoom, 2.0f);
      // The typed width is the section's: the window grows or shrinks to it.
      QCOMPARE(w.sectionView()->width(), 420);
      w.form->resize(720, 640);
      QCoreApplication::processEvents();
      sectionWidth = w.sectionView()->width();
      // A panel moved to the other side of the section stays there.
      w.gridMap->showPanel();
      w.form->addDockWidget(Qt::LeftDockWidgetArea, w.dock("gridMapDock"));
      QVERIFY(w.form->close());
    }
    QVERIFY(QFile::exists(file));

    PanelWindow again;
    const Settings& kept = again.session().settings;
    QCOMPARE(kept.options.view.zoom, 2.0f);
    QCOMPARE(kept.options.view.colorLevels, 100);
    QCOMPARE(kept.options.rotationAngle, 7.0f);
    QCOMPARE(kept.options.imageWidth, sectionWidth);  // the size the window gave it last
    QVERIFY(!kept.look.figure.legend);
    QCOMPARE(kept.look.sampling, GridSampling::Tricubic);
    // The dialog shows them, and a view prepared now uses them.
    QCOMPARE(again.optionsDialog()->levelsEdit->text(), QString("100"));
    QVERIFY(!again.optionsDialog()->lookBox->legendCheck->isChecked());
    QCOMPARE(again.form->size(), QSize(720, 640));
    QCOMPARE(again.form->dockWidgetArea(again.dock("gridMapDock")), Qt::LeftDockWidgetArea);
    QVERIFY(!again.dock("gridMapDock")->isVisible());  // panels open when asked for
    // File > Recent offers the structure; choosing it opens it again.
    QCOMPARE(kept.recentFiles.size(), std::size_t{1});
    auto* recentMenu = again.form->findChild<QMenu*>("recentMenu");
    QVERIFY(recentMenu);
    const QList<QAction*> recent = recentMenu->actions();
    QCOMPARE(recent.size(), 1);
    QCOMPARE(recent[0]->text(), QFileInfo(structure).absoluteFilePath());
    recent[0]->trigger();
    QVERIFY(again.dock("dataChoiceDock")->isVisible());
    QTest::mouseClick(again.dataChoice()->loadButton, Qt::LeftButton);
    QCOMPARE(again.model().display.colorLevels, 100);
    // The open dialog starts in the folder of the file opened last.
    again.fileName.clear();
    again.action("openCifAction")->trigger();
    QCOMPARE(again.requests.last().directory, QFileInfo(structure).absolutePath());

    // Reset to defaults: the options of a fresh installation, shown and in force.
    QTest::mouseClick(again.optionsDialog()->resetButton, Qt::LeftButton);
    QCOMPARE(again.session().settings.options.view.zoom, WindowOptions{}.view.zoom);
    QCOMPARE(again.session().settings.options.view.colorLevels, 512);
    QCOMPARE(again.model().display.colorLevels, 512);
    QVERIFY(again.session().settings.look.figure.legend);
    QCOMPARE(again.optionsDialog()->levelsEdit->text(), QString("512"));
    QCOMPARE(again.session().settings.recentFiles.size(), std::size_t{1});  // files stay
  }

  void damagedSettingsKeepTheDefaults() {
    {
      QSettings store(file, QSettings::IniFormat);
      store.setValue("view/zoom", "nan");
      store.setValue("view/pixelBlock", 99);
      store.setValue("view/colorLevels", -4);
      store.setValue("view/imageWidth", 100000);
      store.setValue("figure/sampling", 7);
      store.setValue("figure/contours", "sigma:-1");
      store.setValue("window/geometry", QByteArray("junk"));
      store.setValue("window/state", QByteArray("junk"));
    }
    PanelWindow w;
    const Settings& read = w.session().settings;
    const WindowOptions defaults;
    QCOMPARE(read.options.view.zoom, defaults.view.zoom);
    QCOMPARE(read.options.view.pixelBlock, defaults.view.pixelBlock);
    QCOMPARE(read.options.view.colorLevels, defaults.view.colorLevels);
    QCOMPARE(read.options.imageWidth, defaults.imageWidth);
    QCOMPARE(read.look.sampling, SectionLook{}.sampling);
    QCOMPARE(read.look.figure.contours.first, SectionLook{}.figure.contours.first);
  }

  void withoutASettingsFileNothingIsKept() {
    ForgetSettingsFile();
    {
      PanelWindow w;
      w.session().settings.options.view.colorLevels = 100;
      QVERIFY(w.form->close());
    }
    QVERIFY(!QFile::exists(file));
    PanelWindow again;
    QCOMPARE(again.session().settings.options.view.colorLevels, 512);
  }
};

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
