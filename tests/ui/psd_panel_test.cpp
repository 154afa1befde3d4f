// The pore-size panel on a real zeolite: opening, a run writing its file
// through the save dialog with its captions, and every way a run can end
// with the panel and the options dialog given back.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "calc/grid_map.h"
#include "panel_test_support.h"

using namespace zelka;

namespace {

// Records the captions the button shows while a run blocks the event loop.
class CaptionRecorder : public QObject {
 public:
  // Installs itself as an event filter on the button, so the recorder must end before the button
  // does; here it is a local of the test, gone before cleanup destroys the window.
  explicit CaptionRecorder(QPushButton* button) : button_(button) {
    button->installEventFilter(this);
  }
  QStringList captions;

 protected:
  // On each paint the caption is appended only when it differs from the last one kept, so three
  // paints of " Calculation... 0 %" leave one entry; returning false lets every event, the paint
  // included, go on as usual.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint &&
        (captions.isEmpty() || captions.last() != button_->text())) {
      captions << button_->text();
    }
    return false;
  }

 private:
  QPushButton* button_;
};

}  // namespace

class PsdPanelTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;
  // Taken from the window's psd member in init, which checks it is not null.
  PsdPanel* panel = nullptr;
  std::unique_ptr<QTemporaryDir> tempDir;
  QDir dir;

  // The action is enabled first because a disabled action's trigger does nothing; waiting for the
  // dock to be exposed makes the later focus and visibility checks meaningful.
  void Open() {
    w->form->PSD1->setEnabled(true);
    w->form->PSD1->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(w->form->PSDdialog));
  }
  // The panel and the options dialog are usable again and the panel hidden.
  void CheckRestored() {
    QVERIFY(w->form->PSDdialog->isEnabled());
    QVERIFY(panel->PSDrun->isEnabled() && panel->PSDcancel->isEnabled());
    QVERIFY(w->form->Form2->isEnabled());
    QVERIFY(!w->form->PSDdialog->isVisible());
  }

 private slots:
  // Each test gets a fresh temporary directory and window; a map grid at step 0.5 is computed
  // before any run and must report 1.
  void init() {
    tempDir = std::make_unique<QTemporaryDir>();
    dir = QDir(tempDir->path());
    w = std::make_unique<PanelWindow>();
    panel = w->psd;
    QVERIFY(panel);
    w->LoadPair("porous/CHA_SI.cif", "porous/CHA_SI.calculated.fcf");
    MapModel& model = w->form->Model();
    model.grid.step = 0.5f;
    QCOMPARE(CalcMapGrid(model, false, true, false, false), 1);
    panel->PSDpoints->setText("300");
  }
  void cleanup() { w.reset(); }

  void runWritesTheTable() {
    Open();
    QCOMPARE(w->form->PSDdialog->focusWidget(), panel->PSDlevel);
    // The save request is answered with this name; left empty, as in cancelledDialogWritesNothing,
    // the request counts as cancelled.
    w->fileName = dir.filePath("psd.txt");
    CaptionRecorder recorder(panel->PSDrun);
    QTest::mouseClick(panel->PSDrun, Qt::LeftButton);
    QCOMPARE(w->requests.size(), 1);
    QCOMPARE(w->requests[0].title, QString("Save PSD to file"));
    QVERIFY(w->requests[0].save);
    QVERIFY(w->requests[0].defaultExtension.isEmpty());
    QVERIFY(w->boxes.isEmpty());
    QFile file(w->fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The table starts with a fixed header line ended by CR LF.
    QVERIFY(text.startsWith("    D [A]   Volume %\r\n"));
    QVERIFY(text.contains("Porosity:"));
    QCOMPARE(panel->PSDrun->text(), QString("Ok"));
    QVERIFY(recorder.captions.contains(" Calculation... 0 %"));
    QVERIFY(recorder.captions.contains(" Calculation... 100 %"));
    CheckRestored();
  }

  void cancelledDialogWritesNothing() {
    Open();
    QTest::mouseClick(panel->PSDrun, Qt::LeftButton);
    QCOMPARE(w->requests.size(), 1);
    // The caption stays "Calculate" and the directory stays empty.
    QCOMPARE(panel->PSDrun->text(), QString("Calculate"));
    QVERIFY(dir.isEmpty());
    CheckRestored();
  }

  void failuresAreReportedAndRestored() {
    Open();
    w->fileName = dir.filePath("no/such/folder/psd.txt");
    QTest::mouseClick(panel->PSDrun, Qt::LeftButton);
    // Only the message itself is expected here, with no reason after it.
    QCOMPARE(w->Texts(), QStringList{"Zelka: Error Saving PSD file!..."});
    CheckRestored();

    // Nothing is occupied above every density: refused before sampling.
    w->boxes.clear();
    // Opened again because the failed run hid the panel.
    Open();
    // No grid point lies above a level of 1e30, so the run is refused with one message box and no
    // file.
    panel->PSDlevel->setText("1e30");
    w->fileName = dir.filePath("refused.txt");
    QTest::mouseClick(panel->PSDrun, Qt::LeftButton);
    QCOMPARE(w->boxes.size(), 1);
    QVERIFY(w->boxes[0].text.contains("no occupied grid point"));
    QVERIFY(!QFile::exists(w->fileName));
    CheckRestored();

    w->boxes.clear();
    Open();
    panel->PSDpoints->setText("many");
    QTest::mouseClick(panel->PSDrun, Qt::LeftButton);
    QCOMPARE(w->Texts(), QStringList{"'many' is not a valid floating point value"});
    // The two earlier runs in this test each asked for a file.
    QCOMPARE(w->requests.size(), 2);  // no dialog for the refused text
    CheckRestored();
  }

  // Cancel and Escape both hide the panel; Escape also drops the typed "5", giving back "0".
  // Neither asks for a file.
  void cancelAndEscapeHide() {
    Open();
    QTest::mouseClick(panel->PSDcancel, Qt::LeftButton);
    QVERIFY(!w->form->PSDdialog->isVisible());
    Open();
    TypeInto(panel->PSDlevel, "5");
    QTest::keyClick(panel->PSDlevel, Qt::Key_Escape);
    QCOMPARE(panel->PSDlevel->text(), QString("0"));
    QVERIFY(!w->form->PSDdialog->isVisible());
    QVERIFY(w->requests.isEmpty());
  }
};

// QTEST_MAIN builds the application and runs each private slot as a test, with init before and
// cleanup after each one.
QTEST_MAIN(PsdPanelTest)
#include "psd_panel_test.moc"
