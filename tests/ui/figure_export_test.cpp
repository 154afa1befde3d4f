// Contours and figures in the window: the options dialog's figure group
// redraws the section with contour lines, File > Export Image writes the PNG
// and SVG of what is shown, File > Save Map As writes the CCP4 map, and
// refused files leave what exists alone.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "calc/map_request.h"
#include "panel_test_support.h"
#include "ui/section_look_box.h"
#include "ui/section_view.h"

namespace zelka {

class FigureExportTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;
  QTemporaryDir dir;

  QAction* ExportAction(const QString& caption) {
    for (QAction* a : w->menu("exportImageMenu")->actions())
      if (a->text() == caption) return a;
    return nullptr;
  }
  void AnswerSaveDialog(const QString& path) {
    SetFileDialogHandler([path](const FileDialogRequest&) { return path; });
  }

 private slots:
  void init() {
    w = std::make_unique<PanelWindow>();
    w->LoadPair("ntd106c_P-1/P-1.cif", "ntd106c_P-1/P-1.fcf");
    QVERIFY(w->CalculateMap(w->gridMap->calculatedChoice));
  }
  void cleanup() { w.reset(); }

  void contoursFromTheOptionsDialogChangeThePicture() {
    const QImage plain = w->sectionView()->Picture().copy();
    ViewOptionsDialog* dialog = w->optionsDialog();
    dialog->showDialog();
    dialog->lookBox->contoursCheck->setChecked(true);
    dialog->lookBox->shadingCheck->setChecked(false);
    QTest::mouseClick(dialog->applyButton, Qt::LeftButton);
    QVERIFY2(w->boxes.isEmpty(), qPrintable(w->Texts().join("\n")));
    QVERIFY(w->session().settings.look.figure.contours.enabled);
    QVERIFY(w->sectionView()->Picture() != plain);

    // A contour step of zero is refused in the same message as other fields;
    // nothing is applied.
    const SectionLook before = w->session().settings.look;
    dialog->lookBox->stepEdit->setText("0");
    dialog->zoomEdit->setText("zoom");
    QTest::mouseClick(dialog->applyButton, Qt::LeftButton);
    QCOMPARE(w->boxes.size(), 1);
    QVERIFY(w->boxes[0].text.contains("Zoom: "));
    QCOMPARE(w->session().settings.look.figure.contours.step, before.figure.contours.step);
  }

  void exportWritesPngAtScaleAndSvg() {
    w->aboutToShow("fileMenu");
    QVERIFY(w->menu("exportImageMenu")->isEnabled() && w->action("saveMapAsAction")->isEnabled());
    const QString png = dir.filePath("section.png");
    AnswerSaveDialog(png);
    ExportAction("PNG (2x)")->trigger();
    QImage written(png);
    QCOMPARE(written.size(), w->sectionView()->size() * 2);
    const QString svg = dir.filePath("section.svg");
    AnswerSaveDialog(svg);
    ExportAction("SVG")->trigger();
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("<svg"));
    QVERIFY2(w->boxes.isEmpty(), qPrintable(w->Texts().join("\n")));
  }

  void saveMapAsWritesCcp4AndRefusesAFolder() {
    w->aboutToShow("fileMenu");  // as opening the File menu does
    const QString map = dir.filePath("fcalc.ccp4");
    AnswerSaveDialog(map);
    w->action("saveMapAsAction")->trigger();
    QVERIFY2(w->boxes.isEmpty(), qPrintable(w->Texts().join("\n")));
    QFile file(map);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const GridMap& grid = w->model().grid;
    // Header of 1024 bytes, symmetry records, then 4 bytes per grid point.
    QVERIFY(file.size() >= 1024 + 4LL * grid.nx * grid.ny * grid.nz);
    QCOMPARE(file.read(12).size(), 12);
    // A folder as the file name: an error box, nothing written.
    AnswerSaveDialog(dir.path());
    w->action("saveMapAsAction")->trigger();
    QCOMPARE(w->boxes.size(), 1);
    QCOMPARE(w->boxes[0].kind, MessageKind::Error);
  }
};

}  // namespace zelka

QTEST_MAIN(zelka::FigureExportTest)
#include "figure_export_test.moc"
