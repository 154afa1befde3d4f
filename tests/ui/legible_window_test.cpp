// What the window shows must be readable and mean one thing: numbers from
// their start, captions whole, the map named as it was made, Esc and Home as
// everywhere else, dialogs in the structure's folder, every readable file type
// in the open dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

#include "panel_test_support.h"
#include "ui/data_choice_panel.h"
#include "ui/section_look_box.h"

using namespace zelka;

namespace {

// An absolute path built from ZELKA_TEST_DATA, so the expected directory and name can be compared
// with the save dialog's request.
const QString Structure = QStringLiteral(ZELKA_TEST_DATA "/ntd106c_P-1/P-1.cif");

// True when the widget shows its whole text.
bool ShowsWholeText(const QWidget* widget) { return widget->width() >= widget->sizeHint().width(); }

}  // namespace

// Each slot gets a fresh PanelWindow, so no view, panel or dialog state carries over between
// cases.
class LegibleWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;

 private slots:
  void init() { w = std::make_unique<PanelWindow>(); }
  void cleanup() {
    // Clears the unsaved count so that destroying the window asks nothing. It is guarded for a
    // window that has no form.
    if (w && w->form) w->atoms().unsaved = 0;
    w.reset();
    // Resets the document path, so the next case's dialogs do not start in this case's folder.
    SetDocumentPath({});
  }

  void longNumbersShowTheirStart() {
    w->Load("ntd106c_P-1/P-1.cif", true, true, true, false);
    w->atomPanel->showAtom(0);
    // A long number set into either edit must leave the cursor at 0, so the edit shows the start
    // of the number and not its end.
    for (QLineEdit* edit : {w->atomPanel->xEdit, w->gridMap->differenceFactorEdit}) {
      edit->setText(QStringLiteral("0.782930976482"));
      QCOMPARE(edit->cursorPosition(), 0);
    }
  }

  void captionsAreWhole() {
    // A structure whose reflection file beside it has a long name.
    QTemporaryDir dir;
    // The copies share one base name, so the structure finds its .fcf beside it and the data
    // choice shows that long name in partnerBox.
    const QString structure = dir.filePath(QStringLiteral("a_rather_long_reflection_file_name.cif"));
    QVERIFY(QFile::copy(QString::fromStdString(TestDataPath("ntd106c_P-1/P-1.cif")), structure));
    QVERIFY(QFile::copy(QString::fromStdString(TestDataPath("ntd106c_P-1/P-1.fcf")),
                        dir.filePath(QStringLiteral("a_rather_long_reflection_file_name.fcf"))));
    QVERIFY(w->Open(structure));
    QVERIFY(w->dataChoice()->partnerBox->isVisible());
    QVERIFY(ShowsWholeText(w->dataChoice()->partnerBox));
    QTest::mouseClick(w->dataChoice()->loadButton, Qt::LeftButton);
    QVERIFY(w->trigger("poreSizeAction"));
    QVERIFY(ShowsWholeText(w->psd->radiiBox));
    w->optionsDialog()->showDialog();
    QVERIFY(ShowsWholeText(w->optionsDialog()->lookBox->keepFourierCheck));
  }

  void escapeHidesTheOptionsDialogWhereverTheFocusIs() {
    w->Load("ntd106c_P-1/P-1.cif", true, true, true, false);
    ViewOptionsDialog* dialog = w->optionsDialog();
    dialog->showDialog();
    QVERIFY(dialog->isVisible());
    QCheckBox* check = dialog->lookBox->keepFourierCheck;
    check->setFocus();
    // The key goes to the check box and not to the dialog, yet the dialog must still hide.
    QTest::keyClick(check, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
  }

  void aMapFromTheAtomsIsNamedSo() {
    w->Load("ntd106c_P-1/P-1.cif", true, true, true, false);
    w->gridMap->fromModelChoice->setChecked(true);
    QVERIFY(w->gridMap->calculateMap());
    QVERIFY2(w->statusText().contains("Fcalc from model"), qPrintable(w->statusText()));
  }

  void dialogsStartBesideTheStructureWithItsName() {
    // Any question is answered Yes, and the open dialog answers with Structure.
    w->answerYes = true;
    w->fileName = Structure;
    w->action("openCifAction")->trigger();
    QVERIFY(w->dock("dataChoiceDock")->isVisible());
    // Qt separates file filters with ";;". The first filter must list both .hkl and .res files.
    const QStringList filters = w->requests.last().filter.split(";;");
    QVERIFY2(filters.first().contains("*.hkl") && filters.first().contains("*.res"),
             qPrintable(filters.first()));
    QTest::mouseClick(w->dataChoice()->loadButton, Qt::LeftButton);
    w->fileName.clear();
    w->requests.clear();
    // Enabled directly, without running the File menu's enabling.
    w->action("saveCifAction")->setEnabled(true);
    w->action("saveCifAction")->trigger();
    QCOMPARE(w->requests.size(), 1);
    // The save dialog must start in the structure's folder and offer the structure's own file
    // name.
    QCOMPARE(w->requests.last().directory, QFileInfo(Structure).absolutePath());
    QCOMPARE(w->requests.last().fileName, QString("P-1.cif"));
  }
};

QTEST_MAIN(LegibleWindowTest)
#include "legible_window_test.moc"
