// The pore-size panel on a real zeolite: opening, a run writing its file
// through the save dialog with its captions, and every way a run can end
// with the panel and the options dialog given back.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "calc/map_request.h"
#include "panel_test_support.h"

using namespace zelka;

namespace {

// Records the captions the button shows while a run blocks the event loop.
class CaptionRecorder : public QObject {
 public:
  explicit CaptionRecorder(QPushButton* button) : button_(button) {
    button->installEventFilter(this);
  }
  QStringList captions;

 protected:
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

class PoreSizePanelTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;
  PoreSizePanel* panel = nullptr;
  std::unique_ptr<QTemporaryDir> tempDir;
  QDir dir;

  void Open() {
    w->action("poreSizeAction")->setEnabled(true);
    w->action("poreSizeAction")->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(w->dock("poreSizeDock")));
  }
  // The panel and the options dialog are usable again and the panel hidden.
  void CheckRestored() {
    QVERIFY(w->dock("poreSizeDock")->isEnabled());
    QVERIFY(panel->calculateButton->isEnabled() && panel->cancelButton->isEnabled());
    QVERIFY(w->optionsDialog()->isEnabled());
    QVERIFY(!w->dock("poreSizeDock")->isVisible());
  }

 private slots:
  void init() {
    tempDir = std::make_unique<QTemporaryDir>();
    dir = QDir(tempDir->path());
    w = std::make_unique<PanelWindow>();
    panel = w->psd;
    QVERIFY(panel);
    w->LoadPair("porous/CHA_SI.cif", "porous/CHA_SI.calculated.fcf");
    MapModel& model = w->model();
    model.grid.step = 0.5f;
    QVERIFY(RequestMap(model, {MapCoefficient::Fcalc}).ok());
    panel->pointsEdit->setText("300");
  }
  void cleanup() { w.reset(); }

  void runWritesTheTable() {
    Open();
    QCOMPARE(w->dock("poreSizeDock")->focusWidget(), panel->levelEdit);
    w->fileName = dir.filePath("psd.txt");
    CaptionRecorder recorder(panel->calculateButton);
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QCOMPARE(w->requests.size(), 1);
    QCOMPARE(w->requests[0].title, QString("Save PSD to file"));
    QVERIFY(w->requests[0].save);
    QVERIFY(w->requests[0].defaultExtension.isEmpty());
    QVERIFY(w->boxes.isEmpty());
    QFile file(w->fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Any name but *.psd gets the table: the record in '#' lines, LF line ends.
    QVERIFY2(text.startsWith("# Zelka pore-size distribution\n# input: "), text.constData());
    QVERIFY(text.contains("\n# settings: density level "));
    QVERIFY(text.contains("\n# porosity: "));
    QVERIFY(text.contains("\n0.0000\t0.2500\t"));
    QVERIFY(!text.contains('\r'));
    QCOMPARE(panel->calculateButton->text(), QString("Ok"));
    QVERIFY(recorder.captions.contains(" Calculation... 0 %"));
    QVERIFY(recorder.captions.contains(" Calculation... 100 %"));
    CheckRestored();
  }

  void cancelledDialogWritesNothing() {
    Open();
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QCOMPARE(w->requests.size(), 1);
    QCOMPARE(panel->calculateButton->text(), QString("Calculate"));
    QVERIFY(dir.isEmpty());
    CheckRestored();
  }

  void failuresAreReportedAndRestored() {
    Open();
    w->fileName = dir.filePath("no/such/folder/psd.txt");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    // The message is followed by the reason, which names the file.
    QCOMPARE(w->Texts().size(), 1);
    QVERIFY2(w->Texts()[0].startsWith("Zelka: Error Saving PSD file!... " + w->fileName + ": "),
             qPrintable(w->Texts()[0]));
    CheckRestored();

    // Nothing is occupied above every density: refused before sampling.
    w->boxes.clear();
    Open();
    panel->levelEdit->setText("1e30");
    w->fileName = dir.filePath("refused.txt");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QCOMPARE(w->boxes.size(), 1);
    QVERIFY(w->boxes[0].text.contains("no occupied grid point"));
    QVERIFY(!QFile::exists(w->fileName));
    CheckRestored();

    w->boxes.clear();
    Open();
    panel->pointsEdit->setText("many");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QCOMPARE(w->Texts(), QStringList{"'many' is not a valid floating point value"});
    QCOMPARE(w->requests.size(), 2);  // no dialog for the refused text
    CheckRestored();
  }

  void cancelAndEscapeHide() {
    Open();
    QTest::mouseClick(panel->cancelButton, Qt::LeftButton);
    QVERIFY(!w->dock("poreSizeDock")->isVisible());
    Open();
    TypeInto(panel->levelEdit, "5");
    QTest::keyClick(panel->levelEdit, Qt::Key_Escape);
    QCOMPARE(panel->levelEdit->text(), QString("0"));
    QVERIFY(!w->dock("poreSizeDock")->isVisible());
    QVERIFY(w->requests.isEmpty());
  }
};

QTEST_MAIN(PoreSizePanelTest)
#include "pore_size_panel_test.moc"
